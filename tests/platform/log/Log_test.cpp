#include "platform/log/Log.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Descriptors.h"
#include "tests/support/TempDir.h"

namespace mf {
namespace {

namespace fs = std::filesystem;

TEST(LogTail, KeepsTheNewestLinesUnderRunningIndices) {
  Log log(3);
  for (int i = 0; i < 5; ++i) log.Info("line " + std::to_string(i));
  ASSERT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(log.Lines().front().text, "line 2");
  EXPECT_EQ(log.FirstIndex(), 2u);
  EXPECT_EQ(log.NextIndex(), 5u);
  EXPECT_FALSE(log.Contains("line 1"));
  log.Error("bad");
  log.Error("worse");
  EXPECT_EQ(log.Written(LogLevel::Error), 2u);
  EXPECT_EQ(log.Written(LogLevel::Info), 5u);  // dropped ones count

  // Clearing forgets the lines, never the count: a reader's cursor stays valid.
  log.Clear();
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(log.FirstIndex(), 7u);
  log.Warning("after");
  EXPECT_EQ(log.NextIndex(), 8u);
  EXPECT_EQ(log.Lines().front().text, "after");
}

// The ring keeps its order across a wrap and a clear, whether it is still growing or full.
TEST(LogTail, KeepsOrderAcrossWrapsAndClears) {
  struct Case {
    int before;  // lines before the clear
    int after;   // lines after it
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {2, 2, {"b0", "b1"}},              // cleared while growing
      {3, 1, {"b0"}},                    // cleared just full
      {7, 3, {"b0", "b1", "b2"}},        // cleared after a wrap
      {7, 5, {"b2", "b3", "b4"}},        // wrapped again after the clear
      {0, 4, {"b1", "b2", "b3"}},        // never cleared
  };
  for (const Case& c : cases) {
    LogTail tail(3);
    for (int i = 0; i < c.before; ++i) tail.Push(LogLevel::Info, std::string("a").append(std::to_string(i)));
    if (c.before > 0) tail.Clear();
    for (int i = 0; i < c.after; ++i) tail.Push(LogLevel::Info, std::string("b").append(std::to_string(i)));
    std::vector<std::string> kept;
    for (const LogLine& l : tail) kept.push_back(l.text);
    EXPECT_EQ(kept, c.kept) << c.before << " then " << c.after;
    EXPECT_EQ(tail.front().text, c.kept.front());
  }
}

// A progress bar's run echoes only warnings and errors; every line is still kept.
TEST(LogEcho, EchoesFromTheLevelAsked) {
  Log log;
  log.SetEcho(true);
  log.SetEchoFrom(LogLevel::Warning);
  ::testing::internal::CaptureStderr();
  log.Info("reset");
  log.Warning("slow");
  log.Error("broken");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[warning] slow\n[error] broken\n");
  EXPECT_EQ(log.Lines().size(), 3u);
}

struct FileLog : ::testing::Test {
  fs::path file() const { return dir / "mergefront.log"; }
  fs::path previous() const { return dir / "mergefront.log.1"; }
  test::TempDir dir;
};

TEST_F(FileLog, RotatesAtTheBoundKeepingOnePreviousFile) {
  constexpr uint64_t kBound = 1000;
  const std::string text(40, 'x');  // "[info] " + 41 + "\n" = 49 bytes a line
  {
    Log log;
    ASSERT_TRUE(log.OpenFile(file(), kBound));
    for (int i = 0; i < 100; ++i) log.Info(text + std::to_string(i % 10));
  }
  ASSERT_TRUE(fs::exists(previous()));
  EXPECT_LE(fs::file_size(file()), kBound);
  EXPECT_LE(fs::file_size(previous()), kBound);
  EXPECT_GT(fs::file_size(previous()), kBound - 49);
  EXPECT_FALSE(fs::exists(dir / "mergefront.log.2"));
  // The newest line is the last of the current file, the one before it ends the previous.
  const std::string current = test::ReadFile(file());
  EXPECT_EQ(current.substr(current.size() - 49), "[info] " + text + "9\n");

  // A file left at its bound by an earlier run is rotated before the first new line.
  const std::string left = test::ReadFile(file());
  test::WriteFile(file(), left + std::string(kBound, 'y'));
  Log again;
  ASSERT_TRUE(again.OpenFile(file(), kBound));
  again.Info("fresh");
  EXPECT_EQ(test::ReadFile(file()), "[info] fresh\n");
  EXPECT_EQ(fs::file_size(previous()), left.size() + kBound);
}

TEST_F(FileLog, IsPrivateAndNotInheritedWhateverTheUmask) {
  const auto before = test::OpenDescriptors();
  const mode_t old = umask(0);
  Log log;
  const bool opened = log.OpenFile(dir / "new" / "folder" / "mergefront.log");
  umask(old);
  ASSERT_TRUE(opened);
  log.Info("x");
  const auto opens = test::NewDescriptors(before);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_TRUE(opens[0].closeOnExec) << opens[0].target;
  struct stat st {};
  ASSERT_EQ(stat((dir / "new" / "folder" / "mergefront.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((dir / "new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((dir / "new" / "folder").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace mf
