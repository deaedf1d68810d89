// One process at a time on a data folder.
#include "platform/log/DataFolderLock.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace mf {
namespace {

TEST(DataFolderLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  test::TempDir dir;
  const auto folder = dir / "data";
  DataFolderLock first;
  std::string error;
  ASSERT_EQ(first.Acquire(folder, error), DataFolderLock::Result::Locked) << error;

  DataFolderLock second;
  EXPECT_EQ(second.Acquire(folder, error), DataFolderLock::Result::Busy);
  // Both locks live in this process, so the holder named in the refusal is the test's own pid.
  EXPECT_EQ(error, "process " + std::to_string(getpid()));
  EXPECT_FALSE(second.Held());

  // Another process is refused the same way.
  const pid_t child = fork();
  if (child == 0) {
    DataFolderLock other;
    std::string why;
    // The verdict travels as the exit code, since a failed expectation in the child would not
    // reach the parent. _exit also skips the destructors of the copied `dir` and `first`.
    _exit(other.Acquire(folder, why) == DataFolderLock::Result::Busy ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  first.Release();
  // A refused lock object stays usable: the same `second` succeeds once the holder releases.
  EXPECT_EQ(second.Acquire(folder, error), DataFolderLock::Result::Locked) << error;
}

TEST(DataFolderLock, AFolderThatCannotBeUsedTakesNoLock) {
  test::TempDir dir;
  test::WriteFile(dir / "file", "x");
  const auto shared = dir / "shared";
  std::filesystem::create_directory(shared);
  // Set explicitly because the umask trims the mode at creation: 022 would leave 0755, which
  // others cannot write.
  chmod(shared.c_str(), 0777);
  for (const auto& folder : {dir / "file", shared}) {
    DataFolderLock lock;
    std::string error;
    EXPECT_EQ(lock.Acquire(folder, error), DataFolderLock::Result::Unavailable) << folder;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace mf
