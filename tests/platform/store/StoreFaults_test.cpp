// A store that cannot be written now (a full disk, I/O errors, a refused open, a read-only
// system), made to fail through the store's file layer, and a store removed, replaced or
// damaged while the game plays: the saved progress is read, memory keeps every change, and
// the file gets all of it once it can be written or made anew.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreFileLayer.h"
#include "tests/platform/store/StoreTestFiles.h"

namespace mf {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The fault is on for the guard's life.
struct FaultGuard {
  explicit FaultGuard(StoreFault f) { StoreFileLayer::InjectFault(f); }
  ~FaultGuard() { StoreFileLayer::InjectFault(StoreFault::None); }
  FaultGuard(const FaultGuard&) = delete;
  FaultGuard& operator=(const FaultGuard&) = delete;
};

size_t LinesWith(const Log& log, std::string_view fragment) {
  size_t n = 0;
  for (const auto& l : log.Lines()) n += l.text.find(fragment) != std::string::npos;
  return n;
}

// A store of earlier runs: `keys` ints Key0.. and the level, closed.
void MakeStore(const fs::path& file, int keys) {
  Log log;
  PreferenceStore s(log);
  ASSERT_TRUE(s.Open(file));
  for (int i = 0; i < keys; ++i) s.SetInt("Key" + std::to_string(i), i);
  s.SetString("LevelToLoad", "Level004");
  ASSERT_TRUE(s.Commit());
}

// Ticks the store at 60 frames a second of real time from `from` to `to` seconds; each
// frame's commit is done before the next frame, as it is in real time.
void TickFor(PreferenceStore& s, double from, double to) {
  for (int f = 0; from + f / 60.0 <= to; ++f) {
    s.Tick(from + f / 60.0);
    s.WaitForWrites();
  }
}

struct UnwritableCase {
  const char* name;
  StoreFault fault;
};

class UnwritableStore : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableStore, IsReadKeptInMemoryAndWrittenOnceARetryLands) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  MakeStore(file, 3);
  if (HasFatalFailure()) return;
  Log log;
  PreferenceStore s(log);
  {
    FaultGuard fault(GetParam().fault);
    EXPECT_FALSE(s.Open(file));
    EXPECT_EQ(s.Mode(), StoreMode::ReadOnly);
    EXPECT_EQ(s.GetString("LevelToLoad"), "Level004");  // the saved progress, not Level001
    EXPECT_EQ(s.GetInt("Key2"), 2);
    EXPECT_EQ(LinesWith(log, "progress will not be saved"), 1u);
    EXPECT_EQ(LinesWith(log, "not a valid store"), 0u);
    s.SetInt("Gold", 9);
    s.DeleteKey("Key0");
    TickFor(s, 0.0, 2 * PreferenceStore::kRetryInterval + 0.5);  // the retries fail
    EXPECT_EQ(s.Mode(), StoreMode::ReadOnly);
    EXPECT_EQ(s.PendingChanges(), 2u);
    EXPECT_EQ(s.GetInt("Gold"), 9);
  }
  EXPECT_TRUE(test::EntriesStartingWith(dir.path(), "prefs.db.broken").empty());
  TickFor(s, 2 * PreferenceStore::kRetryInterval + 0.5, 3 * PreferenceStore::kRetryInterval + 0.5);
  EXPECT_EQ(s.Mode(), StoreMode::File);
  EXPECT_EQ(s.PendingChanges(), 0u);
  EXPECT_EQ(LinesWith(log, "can be written again"), 1u);
  s.Close();
  test::RawDb raw(file);
  EXPECT_EQ(raw.IntValue("Gold"), 9);
  EXPECT_EQ(raw.IntValue("Key0"), std::nullopt);
  EXPECT_EQ(raw.IntValue("Key1"), 1);
  EXPECT_EQ(raw.Text("SELECT value FROM prefs WHERE key = 'LevelToLoad'"), "Level004");
}

INSTANTIATE_TEST_SUITE_P(Faults, UnwritableStore,
                         ::testing::Values(UnwritableCase{"DiskFull", StoreFault::DiskFull},
                                           UnwritableCase{"IoError", StoreFault::IoError},
                                           UnwritableCase{"CannotOpen", StoreFault::CannotOpen},
                                           UnwritableCase{"ReadOnlySystem", StoreFault::ReadOnly}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnwritableStore, AQuitWhileItCannotBeWrittenSaysWhatIsLost) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  MakeStore(file, 1);
  if (HasFatalFailure()) return;
  FaultGuard fault(StoreFault::DiskFull);
  Log log;
  {
    PreferenceStore s(log);
    s.Open(file);
    s.SetInt("Gold", 9);
    EXPECT_FALSE(s.Commit());  // a pause: tried at once, still full
  }
  EXPECT_EQ(LinesWith(log, "1 changes kept in memory could not be written"), 1u);
  EXPECT_EQ(log.Written(LogLevel::Error), 0u);
}

// --- the file lost during play ------------------------------------------------------

struct LostCase {
  const char* name;
  std::function<void(const fs::path& folder, const fs::path& file)> lose;
  bool movedAside;  // something stood at the path and is kept beside the new store
  bool viaTick;     // found by the frame's commit, else by an asked-for one (a scene load)
};

void Overwrite(const fs::path& file, const std::string& bytes, off_t at) {
  const int fd = open(file.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), at), ssize_t(bytes.size()));
  close(fd);
}

const std::vector<LostCase>& LostCases() {
  static const std::vector<LostCase> cases = {
      {"FolderRemoved", [](const fs::path& folder, const fs::path&) { fs::remove_all(folder); }, false, true},
      {"Unlinked", [](const fs::path&, const fs::path& file) { fs::remove(file); }, false, false},
      {"RenamedOver",
       [](const fs::path& folder, const fs::path& file) {
         test::WriteBytes(folder / "other", "someone else's file");
         fs::rename(folder / "other", file);
       },
       true, true},
      {"PageOneOverwritten", [](const fs::path&, const fs::path& file) { Overwrite(file, std::string(4096, 'z'), 0); },
       true, false},
      {"TruncatedToZero", [](const fs::path&, const fs::path& file) { fs::resize_file(file, 0); }, true, true},
  };
  return cases;
}

void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

class LostStore : public ::testing::TestWithParam<LostCase> {};

TEST_P(LostStore, IsMadeAnewFromMemoryAndTheNextStartHasEveryKey) {
  const LostCase& c = GetParam();
  TempDir dir;
  const fs::path folder = dir / "data";
  const fs::path file = folder / "prefs.db";
  MakeStore(file, 128);  // with LevelToLoad, 129 keys
  if (HasFatalFailure()) return;
  Log log;
  {
    PreferenceStore s(log);
    ASSERT_TRUE(s.Open(file));
    s.SetInt("Gold", 1);
    ASSERT_TRUE(s.Commit());
    c.lose(folder, file);
    if (HasFatalFailure()) return;
    s.SetInt("Gold", 77);
    if (c.viaTick) {
      TickFor(s, 0.0, 1.0);
    } else {
      EXPECT_TRUE(s.Commit());
    }
    EXPECT_EQ(s.Mode(), StoreMode::File);
    EXPECT_EQ(s.PendingChanges(), 0u);
    EXPECT_EQ(LinesWith(log, "during play"), 1u);
    EXPECT_EQ(LinesWith(log, "made the store anew from the 130 values in memory"), 1u);
    s.SetInt("Key5", 500);  // and goes on saving into the new file
  }
  EXPECT_EQ(test::EntriesStartingWith(folder, "prefs.db.broken-").empty(), !c.movedAside);
  Log again;
  PreferenceStore next(again);
  ASSERT_TRUE(next.Open(file));
  EXPECT_EQ(next.Size(), 130u);
  EXPECT_EQ(next.GetInt("Gold"), 77);
  EXPECT_EQ(next.GetInt("Key5"), 500);
  EXPECT_EQ(next.GetInt("Key127"), 127);
  EXPECT_EQ(next.GetString("LevelToLoad"), "Level004");
}

INSTANTIATE_TEST_SUITE_P(Cases, LostStore, ::testing::ValuesIn(LostCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LostStore, ThatCannotBeMadeAnewIsKeptInMemoryAndMadeOnceItCan) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  MakeStore(file, 2);
  if (HasFatalFailure()) return;
  Log log;
  PreferenceStore s(log);
  ASSERT_TRUE(s.Open(file));
  fs::remove(file);
  s.SetInt("Gold", 5);
  {
    FaultGuard fault(StoreFault::CannotOpen);
    EXPECT_FALSE(s.Commit());
    EXPECT_EQ(s.Mode(), StoreMode::ReadOnly);
    EXPECT_EQ(LinesWith(log, "it cannot be made anew now"), 1u);
  }
  TickFor(s, 0.0, PreferenceStore::kRetryInterval + 0.5);
  EXPECT_EQ(s.Mode(), StoreMode::File);
  s.Close();
  test::RawDb raw(file);
  EXPECT_EQ(raw.IntValue("Gold"), 5);
  EXPECT_EQ(raw.IntValue("Key1"), 1);
}

}  // namespace
}  // namespace mf
