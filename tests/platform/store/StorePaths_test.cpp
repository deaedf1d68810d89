// Where the store file lives: paths that cannot be checked, folders and files that cannot be
// written, and the privacy of what the store creates.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>

#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreDatabase.h"
#include "tests/platform/store/StoreTestFiles.h"
#include "tests/support/Descriptors.h"

namespace mf {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

bool AnyBrokenBelow(const fs::path& dir) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->path().filename().string().find(".broken-") != std::string::npos) return true;
  return false;
}

// Paths whose status cannot be read. Tests may run as root, for whom permission bits do not
// count, so each of these fails for root too.
struct UnstatableCase {
  const char* name;
  std::function<fs::path(const fs::path& dir)> make;  // the store file's path
};

const std::vector<UnstatableCase>& UnstatableCases() {
  static const std::vector<UnstatableCase> cases = {
      {"AFileWhereAFolderBelongs",  // ENOTDIR
       [](const fs::path& d) {
         test::WriteBytes(d / "plain", "x");
         return d / "plain" / "data" / "prefs.db";
       }},
      {"SymlinkLoopAsTheFolder",  // ELOOP
       [](const fs::path& d) {
         fs::create_symlink(d / "loop", d / "loop");
         return d / "loop" / "prefs.db";
       }},
      {"SymlinkLoopAsTheFile",
       [](const fs::path& d) {
         fs::create_symlink(d / "prefs.db", d / "prefs.db");
         return d / "prefs.db";
       }},
      {"PathOf5000Characters",  // ENAMETOOLONG
       [](const fs::path& d) {
         fs::path p = d;
         while (p.string().size() < 5000) p /= std::string(99, 'n');
         return p / "prefs.db";
       }},
  };
  return cases;
}

void PrintTo(const UnstatableCase& c, std::ostream* os) { *os << c.name; }

class UnstatablePath : public ::testing::TestWithParam<UnstatableCase> {};

TEST_P(UnstatablePath, FallsBackToMemoryAtOnceWithAMessage) {
  TempDir dir;
  const fs::path file = GetParam().make(dir.path());
  Log log;
  PreferenceStore store(log);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(store.Open(file));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(store.Mode(), StoreMode::Memory);
  EXPECT_TRUE(log.Contains("keeping preferences in memory only")) << ::testing::PrintToString(log.Lines().size());
  EXPECT_FALSE(log.Contains("not a valid store"));
  store.SetInt("Gold", 8);
  EXPECT_EQ(store.GetInt("Gold"), 8);
  EXPECT_TRUE(store.Commit() == false);  // nothing can be saved, and it says so
  EXPECT_FALSE(AnyBrokenBelow(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Paths, UnstatablePath, ::testing::ValuesIn(UnstatableCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MoveAside, EndsWhenNoNameCanBeCheckedOrAllAreTaken) {
  TempDir dir;
  // The aside name of a 250-character file name is past the system's limit.
  const fs::path longName = dir / std::string(250, 'p');
  test::WriteBytes(longName, "broken");
  std::string error;
  EXPECT_EQ(StoreDatabase::MoveAside(longName, error), std::nullopt);
  EXPECT_NE(error.find("cannot check"), std::string::npos) << error;
  EXPECT_TRUE(fs::exists(longName));

  // Every name of this second and the next few is taken.
  const fs::path file = dir / "prefs.db";
  test::WriteBytes(file, "broken");
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now; t < now + 3; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + ".broken-" + stamp;
    test::WriteBytes(base, "");
    for (int n = 1; n < StoreDatabase::kMaxAsideNames; ++n) test::WriteBytes(base + "-" + std::to_string(n), "");
  }
  error.clear();
  EXPECT_EQ(StoreDatabase::MoveAside(file, error), std::nullopt);
  EXPECT_NE(error.find("no free name"), std::string::npos) << error;
  EXPECT_EQ(test::ReadBytes(file), "broken");
}

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

class PrivateStoreFiles : public ::testing::TestWithParam<mode_t> {};

TEST_P(PrivateStoreFiles, AreOwnerOnlyAndNotInheritedWhateverTheUmask) {
  TempDir dir;
  const fs::path file = dir / "made" / "here" / "prefs.db";
  const auto before = test::OpenDescriptors();
  const mode_t old = umask(GetParam());
  {
    Log log;
    PreferenceStore store(log);
    const bool opened = store.Open(file);
    store.SetInt("Gold", 8);
    const bool committed = store.Commit();
    umask(old);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(committed);
    EXPECT_EQ(ModeOf(dir / "made"), 0700u);
    EXPECT_EQ(ModeOf(dir / "made" / "here"), 0700u);
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(ModeOf(file.string() + suffix), 0600u) << suffix;
    const auto opens = test::NewDescriptors(before);
    EXPECT_GE(opens.size(), 3u);  // the file, its WAL and its index
    for (const auto& d : opens) EXPECT_TRUE(d.closeOnExec) << d.target;
  }
  umask(old);
}

INSTANTIATE_TEST_SUITE_P(Umasks, PrivateStoreFiles, ::testing::Values(mode_t(0), mode_t(022), mode_t(0777)));

// A store made by an older build with the umask's modes is narrowed on its next open.
TEST(PrivateStoreFilesOfOlderBuilds, AreNarrowedWhenOpened) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  { test::RawDb raw(file, /*readOnly=*/false); }
  chmod(file.c_str(), 0644);
  Log log;
  PreferenceStore store(log);
  ASSERT_TRUE(store.Open(file));
  EXPECT_EQ(ModeOf(file), 0600u);
}

// --- a valid store that cannot be written -------------------------------------------------

constexpr uid_t kNobody = 65534;

// Makes a store with Gold = 8 in `folder` and hands it to the unprivileged user the
// read-only cases run as (root writes through any permission).
void MakeStore(const fs::path& folder, bool leaveWal) {
  const fs::path file = folder / "prefs.db";
  if (!leaveWal) {
    Log log;
    PreferenceStore store(log);
    ASSERT_TRUE(store.Open(file));
    store.SetInt("Gold", 8);
    return;
  }
  // A process killed after its commit leaves the WAL and its index behind.
  const pid_t pid = fork();
  if (pid == 0) {
    Log log;
    PreferenceStore store(log);
    if (!store.Open(file)) _exit(2);
    store.SetInt("Gold", 8);
    _exit(store.Commit() ? 0 : 3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(file.string() + "-wal"));
}

// Runs `scenario` in a child process as the unprivileged user (when we are root) and
// returns what it wrote to its pipe.
std::string RunUnprivileged(const std::function<std::string()>& scenario) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(9);
    const std::string report = scenario();
    const bool sent = write(fds[1], report.data(), report.size()) == ssize_t(report.size());
    _exit(sent ? 0 : 8);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "\nchild failed, status " + std::to_string(status);
  return out;
}

struct ReadOnlyCase {
  const char* name;
  bool leaveWal;
  mode_t folderMode;
  mode_t fileMode;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class ReadOnlyStore : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyStore, IsReadLeftUntouchedAndReportedOnce) {
  const ReadOnlyCase& c = GetParam();
  TempDir dir;
  const fs::path folder = dir / "data";
  const fs::path file = folder / "prefs.db";
  fs::create_directory(folder);
  MakeStore(folder, c.leaveWal);
  if (HasFatalFailure()) return;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes before
  for (const auto& e : fs::directory_iterator(folder)) files.emplace_back(e.path().string(), test::ReadBytes(e.path()));
  if (geteuid() == 0) {
    chmod(dir.path().c_str(), 0755);
    chown(folder.c_str(), kNobody, kNobody);
    for (const auto& [name, bytes] : files) chown(name.c_str(), kNobody, kNobody);
  }
  chmod(file.c_str(), c.fileMode);
  chmod(folder.c_str(), c.folderMode);

  const std::string report = RunUnprivileged([&] {
    std::ostringstream out;
    Log log;
    {
      PreferenceStore store(log);
      store.Open(file);
      out << "mode " << int(store.Mode()) << "\n" << "gold " << store.GetInt("Gold", -1) << "\n";
      store.SetInt("Gold", 9);  // plays on in memory
      out << "after " << store.GetInt("Gold", -1) << "\n";
      store.Commit();
    }
    for (const auto& l : log.Lines()) out << Log::LevelName(l.level) << " " << l.text << "\n";
    return out.str();
  });
  chmod(folder.c_str(), 0700);

  EXPECT_NE(report.find("mode " + std::to_string(int(StoreMode::ReadOnly)) + "\n"), std::string::npos) << report;
  EXPECT_NE(report.find("gold 8\n"), std::string::npos) << report;
  EXPECT_NE(report.find("after 9\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("not a valid store"), std::string::npos) << report;
  EXPECT_EQ(report.find("\nerror "), std::string::npos) << report;
  size_t told = 0;
  for (size_t at = 0; (at = report.find("progress will not be saved", at)) != std::string::npos; ++at) ++told;
  EXPECT_EQ(told, 1u) << report;
  // The -shm is SQLite's scratch index, which a reader may rewrite; the data files stay as they were.
  for (const auto& [name, bytes] : files) {
    if (name.ends_with("-shm")) continue;
    EXPECT_TRUE(test::ReadBytes(name) == bytes) << name << " changed";
  }
  EXPECT_FALSE(AnyBrokenBelow(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Stores, ReadOnlyStore,
                         ::testing::Values(ReadOnlyCase{"ReadOnlyFolder", false, 0555, 0600},
                                           ReadOnlyCase{"ReadOnlyFolderWithAWalLeftBehind", true, 0555, 0600},
                                           ReadOnlyCase{"ReadOnlyFile", false, 0755, 0400}),
                         [](const auto& info) { return std::string(info.param.name); });

// A parent folder the player may not search (EACCES): run unprivileged, since root passes
// any permission.
TEST(UnstatablePathUnprivileged, APermissionErrorOnAParentFolderFallsBackToMemory) {
  TempDir dir;
  const fs::path locked = dir / "locked";
  fs::create_directory(locked);
  if (geteuid() == 0) chmod(dir.path().c_str(), 0755);
  chmod(locked.c_str(), 0600);  // readable, not searchable
  const std::string report = RunUnprivileged([&] {
    std::ostringstream out;
    Log log;
    PreferenceStore store(log);
    const auto start = std::chrono::steady_clock::now();
    const bool opened = store.Open(locked / "data" / "prefs.db");
    out << "opened " << opened << "\nmode " << int(store.Mode()) << "\nquick "
        << (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) << "\n";
    for (const auto& l : log.Lines()) out << Log::LevelName(l.level) << " " << l.text << "\n";
    return out.str();
  });
  chmod(locked.c_str(), 0700);
  EXPECT_NE(report.find("opened 0\nmode " + std::to_string(int(StoreMode::Memory)) + "\nquick 1\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("keeping preferences in memory only"), std::string::npos) << report;
  EXPECT_EQ(report.find("not a valid store"), std::string::npos) << report;
  EXPECT_FALSE(AnyBrokenBelow(dir.path()));
}

}  // namespace
}  // namespace mf
