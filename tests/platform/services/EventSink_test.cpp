/*
 * Exercises a file sink that appends game events as one JSON object per line, first directly and
 * then through the analytics, attribution and app-event services that write to it. The fixture's
 * temp folder, log and hand-moved clock feed the sink, so times and warnings can be compared
 * exactly. Written files are parsed back from disk, often while the sink is still open, so lines
 * must reach the file without waiting for the sink to close. The service tests also check that
 * calls made too early leave no line.
 */
#include "platform/services/EventSink.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/services/LocalAnalytics.h"
#include "platform/services/LocalAppEvents.h"
#include "platform/services/LocalAttribution.h"
#include "tests/support/TempDir.h"

namespace mf {
namespace {

using nlohmann::json;

// Every line of `file`, each parsed; a line that is not JSON fails the test.
std::vector<json> ReadLines(const std::filesystem::path& file) {
  std::vector<json> lines;
  std::istringstream in(test::ReadFile(file));
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions switched off, bad JSON comes back as a discarded value. It is still pushed,
    // so the line counts checked by the tests stay true to the file.
    json parsed = json::parse(line, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << line;
    lines.push_back(std::move(parsed));
  }
  return lines;
}

// A sink on a temp file with a clock the test moves by hand.
class EventSinkTest : public ::testing::Test {
 protected:
  std::filesystem::path File(std::string_view name) const { return dir_.Path() / name; }
  EventSink::Clock TestClock() {
    // Reads now_ at each call, so a test can move time after the sink is built. The lambda holds
    // the fixture's pointer and must not outlive it.
    return [this] { return now_; };
  }

  test::TempDir dir_;
  Log log_;
  double now_ = 12.5;  // seconds
};

TEST_F(EventSinkTest, AppendsOneObjectPerLineInOrderAcrossRuns) {
  const auto file = File("sub/analytics-events.jsonl");
  {
    EventSink sink(file, log_, TestClock());
    EXPECT_TRUE(sink.Write("level_start", {{"level", 3}, {"name", "Level003"}}));
    now_ = 13.0;
    // The line break must be escaped in the file, or ReadLines would see two broken lines. Leaving
    // out the parameters must give an empty object.
    EXPECT_TRUE(sink.Write("line\nbreak \"quoted\""));
  }
  now_ = 20.0;
  EventSink again(file, log_, TestClock());  // a later run appends, never truncates
  EXPECT_TRUE(again.Write("ad_impression", {{"value", 0.0125}, {"currency", "USD"}}));
  // Counts this sink's own lines: 1 here, although the file already holds 3.
  EXPECT_EQ(again.LinesWritten(), 1u);

  const std::vector<json> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], json({{"time", 12.5}, {"event", "level_start"},
                            {"params", {{"level", 3}, {"name", "Level003"}}}}));
  EXPECT_EQ(lines[1]["event"], "line\nbreak \"quoted\"");
  EXPECT_EQ(lines[1]["params"], json::object());
  EXPECT_EQ(lines[1]["time"], 13.0);
  EXPECT_EQ(lines[2]["event"], "ad_impression");
  EXPECT_EQ(lines[2]["time"], 20.0);
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(EventSinkTest, RotatesAtTheBoundKeepingOnePreviousFile) {
  constexpr uint64_t kBound = 300;
  const auto file = File("app-events.jsonl");
  const auto previous = File("app-events.jsonl.1");
  {
    EventSink sink(file, log_, TestClock(), kBound);
    // Even compact, a line like {"time":12.5,"event":"level_end","params":{"n":0}} takes 50
    // characters, so 40 of them pass 300 bytes several times and force repeated rotations.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(sink.Write("level_end", {{"n", i}}));
  }
  ASSERT_TRUE(std::filesystem::exists(previous));
  EXPECT_FALSE(std::filesystem::exists(File("app-events.jsonl.2")));
  EXPECT_LE(std::filesystem::file_size(file), kBound);
  EXPECT_LE(std::filesystem::file_size(previous), kBound);
  // Whole lines only, in order across the two files, the newest last.
  std::vector<json> lines = ReadLines(previous);
  const std::vector<json> current = ReadLines(file);
  lines.insert(lines.end(), current.begin(), current.end());
  ASSERT_GE(lines.size(), 2u);
  // Steps of exactly one show that no line is lost or doubled at the file boundary. The first n is
  // left open, because earlier rotations discard the oldest lines.
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(lines[i]["params"]["n"].get<int>(), lines[i - 1]["params"]["n"].get<int>() + 1);
  EXPECT_EQ(lines.back()["params"]["n"], 39);

  // A file left at its bound by an earlier run is rotated before the first new line.
  test::WriteFile(file, std::string(kBound, 'y'));
  // The new sink has to count the 300 bytes already there. Without that, the filler would stay in
  // front of the new line and fail to parse.
  EventSink again(file, log_, TestClock(), kBound);
  ASSERT_TRUE(again.Write("fresh"));
  ASSERT_EQ(ReadLines(file).size(), 1u);
  // The 300 bytes of filler have replaced the previous file from the loop above.
  EXPECT_EQ(std::filesystem::file_size(previous), kBound);
}

TEST_F(EventSinkTest, OddParametersAreKeptAndBadTextDoesNotThrow) {
  const auto file = File("events.jsonl");
  EventSink sink(file, log_, TestClock());
  EXPECT_TRUE(sink.Write("nulls", nullptr));
  // An array is wrapped under "value", so params is an object in the file whatever the caller
  // passed.
  EXPECT_TRUE(sink.Write("list", json::array({1, 2})));
  // Both strings are invalid UTF-8, on which the JSON library's dump throws by default. Only the
  // presence of the key is checked below, not the replacement text.
  EXPECT_TRUE(sink.Write("bad\xff", {{"text", "caf\xc3"}}));
  const std::vector<json> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["params"], json::object());
  EXPECT_EQ(lines[1]["params"], json({{"value", {1, 2}}}));
  EXPECT_TRUE(log_.Contains("not an object"));
  EXPECT_TRUE(lines[2]["params"].contains("text"));
}

TEST_F(EventSinkTest, UnwritableFileWarnsOncePerStreak) {
  test::WriteFile(File("blocker"), "a file where a folder should be");
  EventSink sink(File("blocker/events.jsonl"), log_, TestClock());
  EXPECT_FALSE(sink.Write("a"));
  EXPECT_FALSE(sink.Write("b"));
  // Two failed writes, one log line: the second belongs to the same streak.
  EXPECT_EQ(log_.Lines().size(), 1u);
  EXPECT_EQ(sink.LinesWritten(), 0u);
}

TEST_F(EventSinkTest, AnalyticsWritesOnlyWhileCollecting) {
  const auto file = File(std::string(EventSink::kAnalyticsFile));
  EventSink sink(file, log_, TestClock());
  LocalAnalytics analytics(sink);
  analytics.LogEvent("early");
  EXPECT_FALSE(analytics.IsCollectionEnabled());
  // How the kit starts it: the dependency check's completion switches collection on.
  analytics.CheckDependencies([&](bool available) {
    EXPECT_TRUE(available);
    analytics.SetCollectionEnabled(true);
  });
  // Gets written only if the completion above has already run, so the check must finish inside the
  // call.
  analytics.LogEvent("level_finished");
  analytics.LogEvent("ad_impression", {{"value", 0.01}});
  analytics.SetCollectionEnabled(false);
  analytics.LogEvent("late");
  const std::vector<json> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "level_finished");
  EXPECT_EQ(lines[1]["params"], json({{"value", 0.01}}));
}

TEST_F(EventSinkTest, AttributionNeedsStartAndNeverWritesTheKey) {
  const auto file = File(std::string(EventSink::kAttributionFile));
  EventSink sink(file, log_, TestClock());
  LocalAttribution attribution(sink, log_);
  attribution.SendEvent("too_early");
  EXPECT_TRUE(log_.Contains("before Start"));
  EXPECT_FALSE(attribution.Start("", "app-1"));
  EXPECT_FALSE(attribution.IsStarted());
  EXPECT_TRUE(attribution.Start("secret-dev-key", "app-1"));
  // Returns true but writes nothing: the file keeps a single start line, with app-1.
  EXPECT_TRUE(attribution.Start("other-key", "app-2")) << "a second start keeps the first";
  attribution.SendEvent("3_level_reached");
  const std::vector<json> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "start");
  EXPECT_EQ(lines[0]["params"], json({{"appId", "app-1"}}));
  EXPECT_EQ(lines[1]["event"], "3_level_reached");
  // Searches the raw text rather than parsed fields, so the key would be found wherever it stood.
  EXPECT_EQ(test::ReadFile(file).find("secret-dev-key"), std::string::npos);
}

TEST_F(EventSinkTest, AppEventsInitialiseOnceThenActivate) {
  const auto file = File(std::string(EventSink::kAppEventsFile));
  EventSink sink(file, log_, TestClock());
  LocalAppEvents appEvents(sink, log_);
  std::vector<bool> answers;
  appEvents.ActivateApp();
  EXPECT_TRUE(log_.Contains("before initialise"));
  appEvents.Initialize("", [&](bool ok) { answers.push_back(ok); });
  appEvents.Initialize("fb-123", [&](bool ok) { answers.push_back(ok); });
  appEvents.Initialize("fb-123", [&](bool ok) { answers.push_back(ok); });
  appEvents.ActivateApp();
  // The empty id is refused, the first real one accepted, and the repeat answers true without a
  // second "initialize" line. Comparing here also needs every callback to have run, in call order.
  EXPECT_EQ(answers, (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(appEvents.IsInitialized());
  const std::vector<json> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "initialize");
  EXPECT_EQ(lines[0]["params"]["appId"], "fb-123");
  EXPECT_EQ(lines[1]["event"], "activate_app");
}

}  // namespace
}  // namespace mf
