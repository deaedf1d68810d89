/*
 * Saves a window's position and size to a file in a folder and reads them back. Load returns
 * nothing both for an absent file and for one it rejects; only the logged warning tells the two
 * apart, so the tests check result and log together. Each case has its own folder and log.
 */
#include "app/play/WindowPlacement.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/log/Log.h"
#include "tests/support/TempDir.h"

namespace mf {
namespace {

using test::TempDir;

void Write(const TempDir& dir, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the whole text is in the file
  // before Load reads it.
  std::ofstream(dir / WindowPlacement::kFileName, std::ios::binary) << text;
}

// Looks for a warning with these words in it, so rewording the log message breaks the tests that
// expect one.
bool Warned(const Log& log) {
  for (const auto& line : log.Lines())
    if (line.level == LogLevel::Warning && line.text.find("window placement") != std::string::npos) return true;
  return false;
}

TEST(WindowPlacement, SavedPlacementComesBackWithoutATemporaryFileLeft) {
  TempDir dir;
  Log log;
  // The negative x is deliberate: a window left of the desktop's origin must come back unchanged.
  const WindowPlacement p{-300, 40, 720, 1280};
  ASSERT_TRUE(p.Save(dir.Path(), log));
  EXPECT_EQ(WindowPlacement::Load(dir.Path(), log), p);
  EXPECT_FALSE(std::filesystem::exists(dir / (std::string(WindowPlacement::kFileName) + ".tmp")));
  EXPECT_FALSE(Warned(log));
}

TEST(WindowPlacement, TheFileIsPrivateWhateverTheUmaskOrTheModeItHad) {
  TempDir dir;
  Log log;
  const auto file = dir / WindowPlacement::kFileName;
  Write(dir, "{}");
  chmod(file.c_str(), 0644);  // left by an older build
  // With a umask of 0 the system removes no permission bits, so the 0600 below must come from
  // Save. The umask belongs to the whole process and is restored before an assertion can leave the
  // test.
  const mode_t old = umask(0);
  const bool saved = WindowPlacement{0, 0, 540, 960}.Save(dir.Path(), log);
  umask(old);
  ASSERT_TRUE(saved);
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(WindowPlacement, NoFileIsTheDefaultPlaceWithoutALogLine) {
  TempDir dir;
  Log log;
  EXPECT_FALSE(WindowPlacement::Load(dir.Path(), log));
  EXPECT_FALSE(Warned(log));
}

TEST(WindowPlacement, BrokenFilesAreIgnoredWithALogLine) {
  // The numeric rows fail for different reasons: 99999999999 does not fit a 32-bit int, while
  // 9000000 and 20000 do and are refused by their range.
  const char* files[] = {
      "",
      "{not json",
      "[1, 2, 3, 4]",
      R"({"x": 0, "y": 0, "width": 540})",                                  // a field missing
      R"({"x": 0, "y": 0, "width": "540", "height": 960})",                 // a text
      R"({"x": 0, "y": 0, "width": 540.5, "height": 960})",                 // not whole
      R"({"x": 0, "y": 0, "width": 0, "height": 960})",                     // no size
      R"({"x": 0, "y": 0, "width": 540, "height": 99999999999})",           // beyond int
      R"({"x": 9000000, "y": 0, "width": 540, "height": 960})",             // far off every desktop
      R"({"x": 0, "y": 0, "width": 540, "height": 20000})",                 // larger than any screen
  };
  for (const char* text : files) {
    SCOPED_TRACE(text);
    TempDir dir;
    // A fresh log for each row, so a warning from an earlier one cannot count.
    Log log;
    Write(dir, text);
    EXPECT_FALSE(WindowPlacement::Load(dir.Path(), log));
    EXPECT_TRUE(Warned(log));
  }
}

TEST(WindowPlacement, AnUnwritableFolderIsLoggedNotFatal) {
  TempDir dir;
  Log log;
  // The folder does not exist, and Save must report that instead of creating it. The extra
  // parentheses keep the macro from splitting its argument at the commas in the braces.
  EXPECT_FALSE((WindowPlacement{0, 0, 540, 960}.Save(dir / "missing", log)));
  EXPECT_TRUE(Warned(log));
}

}  // namespace
}  // namespace mf
