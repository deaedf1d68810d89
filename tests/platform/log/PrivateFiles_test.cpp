// The data folder's own files: a link planted in a file's place is never followed, and a
// folder that others can write, or that belongs to someone else, is refused.
#include "platform/log/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "tests/support/TempDir.h"

namespace mf {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 010000;
}

// Someone else's file, which a link in the data folder points at.
struct Victim {
  explicit Victim(const test::TempDir& dir) : path(dir / "victim") {
    test::WriteFile(path, "theirs\n");
    chmod(path.c_str(), 0644);
  }
  void ExpectUntouched() const {
    EXPECT_EQ(test::ReadFile(path), "theirs\n");
    EXPECT_EQ(ModeOf(path), 0644u);
  }
  fs::path path;
};

TEST(PrivateFiles, ALinkInAFilesPlaceIsRefusedNotFollowed) {
  test::TempDir dir;
  const Victim victim(dir);
  const fs::path data = dir / "data";
  fs::create_directory(data);
  chmod(data.c_str(), 0700);
  fs::create_symlink(victim.path, data / "mergefront.log");
  fs::create_symlink(victim.path, data / "window.json.tmp");

  Log log;
  EXPECT_FALSE(log.OpenFile(data / "mergefront.log"));
  log.Info("a line that must not reach the victim");
  std::string error;
  EXPECT_LT(PrivateFiles::Open(data / "mergefront.log", O_WRONLY | O_APPEND, error), 0);
  EXPECT_FALSE(PrivateFiles::Replace(data / "window.json", "{}", error));
  EXPECT_FALSE(fs::exists(data / "window.json"));
  victim.ExpectUntouched();
}

TEST(PrivateFiles, ReplaceWritesAWholePrivateFileWhateverTheUmask) {
  test::TempDir dir;
  const fs::path file = dir / "window.json";
  test::WriteFile(file, "old");
  chmod(file.c_str(), 0644);
  const mode_t old = umask(0);
  std::string error;
  const bool ok = PrivateFiles::Replace(file, "new text\n", error);
  umask(old);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(test::ReadFile(file), "new text\n");
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_FALSE(fs::exists(dir / "window.json.tmp"));
}

TEST(PrivateFiles, AFolderOthersCanWriteOrThatIsNotOursIsRefused) {
  test::TempDir dir;
  struct Case {
    const char* name;
    mode_t mode;
    bool foreign;
    const char* why;
  };
  const Case cases[] = {
      {"o+w", 0777, false, "other users can write"},
      {"o+w with the sticky bit", 01777, false, "other users can write"},
      {"another user's", 0755, true, "belongs to another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path folder = dir / c.name;
    fs::create_directory(folder);
    chmod(folder.c_str(), c.mode);
    if (c.foreign) {
      // As root, hand the folder to nobody; otherwise a root-owned folder is someone else's.
      if (geteuid() == 0) ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
      else folder = "/";
    }
    std::string error;
    EXPECT_FALSE(PrivateFiles::MakeFolder(folder, error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    Log log;
    EXPECT_FALSE(log.OpenFile(folder / "mergefront.log"));
    EXPECT_FALSE(fs::exists(folder / "mergefront.log"));
  }
  // The player's own folder, made with any mode others cannot write, is used as it is.
  const fs::path own = dir / "own";
  fs::create_directory(own);
  chmod(own.c_str(), 0755);
  std::string error;
  EXPECT_TRUE(PrivateFiles::MakeFolder(own, error)) << error;
  EXPECT_EQ(ModeOf(own), 0755u);
}

}  // namespace
}  // namespace mf
