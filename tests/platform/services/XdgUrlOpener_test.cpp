/*
 * Checks how web addresses are handed to an external program, with a small shell script in its
 * place. The opener starts the script as a child process, the script records its arguments in a
 * file, and the test polls for that file and compares. Other cases cover refused addresses and a
 * program that does not exist, where the return value, the log, the child count and the unopened
 * callback must agree.
 */
#include "platform/services/XdgUrlOpener.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

namespace mf {
namespace {

// Stands in for xdg-open: writes its argv ($0 first), NUL-separated, next to itself.
class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.Path().empty());
    script_ = (dir_ / "fake-open").string();
    record_ = dir_ / "argv.bin";
    // The record is written under a temporary name and then renamed, so RecordedArgv, which waits
    // only for the file to exist, cannot read half of it.
    test::WriteFile(script_,
                    "#!/bin/sh\n"
                    "out=\"$(dirname \"$0\")/argv.bin\"\n"
                    "printf '%s\\0' \"$0\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
    ASSERT_EQ(chmod(script_.c_str(), 0755), 0);
  }

  // The recorded arguments, waiting up to 10 s of real time for the child to write them.
  std::vector<std::string> RecordedArgv() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(record_) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::vector<std::string> args;
    const std::string text = test::ReadFile(record_);
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      // Each NUL ends one argument: "x\0yz\0" gives "x" at index 1, moves start to 2, then gives
      // "yz" at index 4. Empty arguments are kept too.
      if (text[i] == '\0') {
        args.push_back(text.substr(start, i - start));
        start = i + 1;
      }
    }
    return args;
  }

  test::TempDir dir_;
  std::string script_;
  std::filesystem::path record_;
  Log log_;
};

TEST_F(UrlOpenerTest, PassesTheAddressVerbatimAsTheOnlyArgument) {
  XdgUrlOpener opener(log_, script_);
  // Everything a shell would act on: separators, substitutions, quotes, globs, redirections.
  const std::string url = "https://example.com/a?b=c&d=;$(touch%20x)`id`'q'\"q\"*>out|y";
  ASSERT_TRUE(opener.OpenUrl(url));
  EXPECT_EQ(RecordedArgv(), (std::vector<std::string>{script_, url}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
  EXPECT_TRUE(log_.Lines().empty());

  // The child is reaped without blocking once it has ended.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The record can appear before the shell has exited, so one reap may come too early; hence the
  // loop, with a deadline against a hang.
  while (opener.RunningChildren() > 0 && std::chrono::steady_clock::now() < deadline) {
    opener.ReapChildren();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(opener.RunningChildren(), 0u);
}

TEST_F(UrlOpenerTest, RefusesWhatIsNotAPlainWebAddress) {
  XdgUrlOpener opener(log_, script_);
  const char* refused[] = {"file:///etc/passwd", "javascript:alert(document.cookie)",
                           "http://x y", "https://example.com/\n--help", "-h", ""};
  for (const char* url : refused) {
    EXPECT_FALSE(opener.OpenUrl(url)) << url;
  }
  EXPECT_EQ(opener.RunningChildren(), 0u) << "nothing may be started for a refused address";
  // Exactly one warning for each refused address, six in all.
  EXPECT_EQ(log_.Lines().size(), std::size(refused));
  for (const LogLine& line : log_.Lines()) EXPECT_EQ(line.level, LogLevel::Warning);
}

TEST_F(UrlOpenerTest, MissingProgramIsAWarningNotACrash) {
  XdgUrlOpener opener(log_, (dir_ / "no-such-program").string());
  // False is expected from the call itself, so a failed start has to be known before OpenUrl
  // returns.
  EXPECT_FALSE(opener.OpenUrl("https://example.com"));
  EXPECT_TRUE(log_.Contains("cannot start"));
  EXPECT_EQ(opener.RunningChildren(), 0u);
  // A front end hears which address went unopened, to show it; a refused one is not offered.
  std::vector<std::string> unopened;
  opener.SetUnopened([&](const std::string& url) { unopened.push_back(url); });
  EXPECT_FALSE(opener.OpenUrl("https://example.com/privacy"));
  EXPECT_FALSE(opener.OpenUrl("file:///etc/passwd"));
  // The first failure came before the callback was set, and the file address was refused, so only
  // the privacy page is listed.
  EXPECT_EQ(unopened, (std::vector<std::string>{"https://example.com/privacy"}));
  XdgUrlOpener working(log_, script_);
  working.SetUnopened([&](const std::string& url) { unopened.push_back(url); });
  EXPECT_TRUE(working.OpenUrl("https://example.com/"));
  // Both openers append to the same list, so a count still at 1 shows that a successful start
  // reports nothing.
  EXPECT_EQ(unopened.size(), 1u);
}

}  // namespace
}  // namespace mf
