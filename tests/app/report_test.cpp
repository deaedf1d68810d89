// The balance report: the autoplayer plays the first levels from a fresh store and the
// report's page, table, data and plots are written (the plots are SVG images made by gnuplot);
// a missing or failing gnuplot is said before anything is played; the progress bar draws only
// where it was asked to.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "app/ReportProgressBar.h"
#include "app/ReportRun.h"
#include "app/ReportWriter.h"
#include "app/Session.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempDir.h"

namespace mf::test {
namespace {

namespace fs = std::filesystem;

// Callers declare their TempDir before the session, so the session is destroyed first and its data
// folder outlives it. A failed Start is recorded without ending the test, and the session is
// returned all the same.
std::unique_ptr<Session> StartSession(const TempDir& dir) {
  SessionOptions options;
  options.dataDir = dir / "data";
  options.seed = 7;
  options.echoLog = false;
  auto session = std::make_unique<Session>(options);
  EXPECT_TRUE(session->Start());
  return session;
}

// Searching backwards from index 0 can match only at the very start, so the first test is a prefix
// check. The closing tag tells a finished image from one cut off halfway.
bool IsSvg(const fs::path& file) {
  const std::string text = ReadFile(file);
  return text.rfind("<?xml", 0) == 0 && text.find("<svg") != std::string::npos && text.find("</svg>") != std::string::npos;
}

TEST(Report, ThePlayedLevelsAreWonAndTheReportIsWritten) {
  constexpr int kLevels = 2;
  TempDir dir;
  auto session = StartSession(dir);
  ReportOptions options;
  options.dir = dir / "report";
  options.levels = kLevels;
  options.maxGameSecondsPerLevel = 3600;
  options.progressBar = false;
  std::ostringstream out, err;
  ASSERT_EQ(PlayReport(*session, options, out, err), 0) << out.str() << err.str();
  EXPECT_EQ(err.str(), "");

  const std::string page = ReadFile(options.dir / "index.html");
  const std::string table = ReadFile(options.dir / "table.md");
  // Places count from 1, and the padded number makes the scene name: place 1 gives "Level001" with
  // "stage=1".
  for (int place = 1; place <= kLevels; ++place) {
    char scene[16];
    std::snprintf(scene, sizeof scene, "Level%03d", place);
    EXPECT_NE(out.str().find(std::string("autoplay: level=") + scene + " stage=" + std::to_string(place) + " won=yes"),
              std::string::npos)
        << out.str();

    EXPECT_NE(page.find(std::string("<td>") + scene + "</td>"), std::string::npos) << scene;
    EXPECT_NE(table.find(std::string("| ") + scene + " |"), std::string::npos) << scene;
    EXPECT_NE(page.find(ReportWriter::GoldPlot(place)), std::string::npos);
    EXPECT_NE(page.find(ReportWriter::UnitsPlot(place)), std::string::npos);
    EXPECT_FALSE(ReadFile(options.dir / ReportWriter::DataFile(place)).empty()) << place;
    EXPECT_TRUE(IsSvg(options.dir / ReportWriter::GoldPlot(place))) << place;
    EXPECT_TRUE(IsSvg(options.dir / ReportWriter::UnitsPlot(place))) << place;
  }
  // The figures in this text are literals, so they have to change together with kLevels.
  EXPECT_NE(out.str().find("autoplay: won 2 of 2 levels"), std::string::npos) << out.str();
  // The terminal and the page give the run's game time as one figure.
  const std::string said = out.str();
  // "game time " is 10 characters long, so at + 10 is where the figure begins.
  const size_t at = said.find("game time ");
  ASSERT_NE(at, std::string::npos) << said;
  // The figure runs up to the next 's': "game time 95s" gives "95", and the page must then say
  // "levels in 95 s of game time". Comparing the text and not a number also catches a difference
  // in rounding.
  const std::string figure = said.substr(at + 10, said.find('s', at + 10) - (at + 10));
  EXPECT_NE(page.find("levels in " + figure + " s of game time"), std::string::npos) << figure << "\n" << page;
  EXPECT_NE(out.str().find("report: " + (options.dir / "index.html").string()), std::string::npos);
}

struct BadPlotter {
  const char* label;
  const char* program;
  const char* error;  // a piece of the message
};

// The two cases fail at different points: the first program cannot be found at all, while the
// second, the standard false command, starts but exits with status 1.
const BadPlotter kBadPlotters[] = {
    {"missing", "mf-no-such-gnuplot", "report: mf-no-such-gnuplot was not found on PATH; the report's plots need it "
                                      "(Debian package gnuplot-nox"},
    {"failing", "false", "report: false exited with status 1"},
};

// GoogleTest finds this by overload and prints the label for a failing case instead of the
// struct's raw bytes.
void PrintTo(const BadPlotter& c, std::ostream* os) { *os << c.label; }

class ReportPlotterTest : public ::testing::TestWithParam<BadPlotter> {};

TEST_P(ReportPlotterTest, IsSaidBeforeAnythingIsPlayed) {
  TempDir dir;
  auto session = StartSession(dir);
  ReportOptions options;
  options.dir = dir / "report";
  options.plotter = GetParam().program;
  options.progressBar = false;
  std::ostringstream out, err;
  EXPECT_EQ(PlayReport(*session, options, out, err), 1);
  EXPECT_NE(err.str().find(GetParam().error), std::string::npos) << err.str();
  // Together with the missing index.html this shows that the plotter is tried first: no line of
  // play was printed and no page was begun when PlayReport returned 1.
  EXPECT_EQ(out.str().find("autoplay:"), std::string::npos) << out.str();
  EXPECT_FALSE(fs::exists(options.dir / "index.html"));
}

INSTANTIATE_TEST_SUITE_P(Plotters, ReportPlotterTest, ::testing::ValuesIn(kBadPlotters), LabelName());

TEST(ReportProgressBar, DrawsOnlyWhenEnabledAndEndsItsLine) {
  for (const bool enabled : {false, true}) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
      // The bar lives in a block of its own so that its destructor has run before the file is read
      // back.
      ReportProgressBar bar(f, enabled);
      bar.Show(0.5, "Level003");
      bar.Show(0.5, "Level003");  // no change, no redraw
      bar.Show(2.0, "Level010");  // clamped
    }
    std::rewind(f);
    std::string text;
    // The character is kept in an int because EOF must stay distinct from every byte value.
    for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
    std::fclose(f);
    if (!enabled) {
      // A disabled bar must leave the file empty, without even the line end.
      EXPECT_EQ(text, "");
      continue;
    }
    // The bar is 40 cells wide, so 0.5 fills 20 of them, and the percentage is padded to three
    // places. The carriage return sends each drawing back to the start of the line, over the one
    // before.
    const std::string half = "\r[" + std::string(20, '#') + std::string(20, '.') + "]  50% Level003 ";
    const std::string full = "\r[" + std::string(40, '#') + "] 100% Level010 ";
    // Three calls give two drawings: the repeated 0.5 adds nothing, and 2.0 is shown as 100%. The
    // line end comes once, after the last drawing.
    EXPECT_EQ(text, half + full + "\n");
  }
}

}  // namespace
}  // namespace mf::test
