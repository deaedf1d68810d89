// The clipboard as other programs see it, on a screen of its own: no other test's window can
// take the selection in between.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/app/window/OwnScreenTest.h"

namespace mf::gfx {
namespace {

class ClipboardTest : public test::OwnScreenTest {
 protected:
  void SetUp() override { Begin(); }
};

// X clipboards live in the owner's process: another program gets the text only while the game
// answers its request, so the window's events are pumped while xclip reads.
TEST_F(ClipboardTest, AnotherProgramReadsTheCopiedText) {
  if (std::system("command -v xclip >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xclip is not installed (scripts/install-deps.sh --test installs it)";
  struct Case {
    std::string text;
    const char* target;  // the forms browsers, terminals and editors ask for
  };
  const Case cases[] = {
      {"https://example.org/privacy?lang=de&v=2", "UTF8_STRING"},
      {"https://example.org/privacy?lang=de&v=2", "text/plain"},
      {"https://example.org/privacy?lang=de&v=2", "TEXT"},
      {"https://example.org/datenschutz/\u00fcber-uns", "UTF8_STRING"},
      {"https://example.org/politique-de-confidentialit\u00e9", "text/plain;charset=utf-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " as " + c.target);
    ASSERT_TRUE(window_->SetClipboardText(c.text));
    const std::string command = std::string("timeout 5 xclip -o -selection clipboard -t '") + c.target + "'";
    FILE* reader = popen(command.c_str(), "r");
    ASSERT_NE(reader, nullptr);
    const int fd = fileno(reader);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string read;
    for (int i = 0; i < 1000; ++i) {
      window_->PumpEvents(input_);
      char buf[256];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n == 0) break;
      if (n > 0) read.append(buf, size_t(n));
      else SDL_Delay(5);
    }
    EXPECT_EQ(pclose(reader), 0);
    EXPECT_EQ(read, c.text);
  }
}

}  // namespace
}  // namespace mf::gfx
