// The debug log over a long run: memory keeps only the newest lines, while the line numbers,
// the counts and the file go on with every line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/log/Log.h"
#include "tests/support/TempDir.h"

namespace mf {
namespace {

TEST(Log, ALongRunKeepsTheNewestLinesInMemoryAndEveryLineInTheFile) {
  test::TempDir dir;
  Log log;
  ASSERT_TRUE(log.OpenFile(dir / "game.log"));
  const size_t n = 3 * Log::kKeptLines + 7;
  size_t errors = 0;
  for (size_t i = 0; i < n; ++i) {
    const std::string text = "line " + std::to_string(i);
    if (i % 10 == 0) {
      log.Error(text);
      ++errors;
    } else {
      log.Info(text);
    }
  }
  EXPECT_GE(log.Lines().size(), Log::kKeptLines);
  EXPECT_LT(log.Lines().size(), 2 * Log::kKeptLines);
  EXPECT_EQ(log.FirstIndex() + log.Lines().size(), n);
  EXPECT_EQ(log.Lines().front().text, "line " + std::to_string(log.FirstIndex()));
  EXPECT_EQ(log.Lines().back().text, "line " + std::to_string(n - 1));
  EXPECT_EQ(log.Written(LogLevel::Error), errors);
  EXPECT_EQ(log.Written(LogLevel::Info), n - errors);
  EXPECT_EQ(log.Written(LogLevel::Warning), 0u);

  std::ifstream file(dir / "game.log");
  size_t fileLines = 0;
  for (std::string line; std::getline(file, line);) ++fileLines;
  EXPECT_EQ(fileLines, n);
}

}  // namespace
}  // namespace mf
