// Labels break between words only and shrink when a word or their lines do not fit.
#include "app/window/TextFit.h"

#include <gtest/gtest.h>

#include <string>

namespace mf::gfx {
namespace {

// A monospaced font: every character 0.6 of the size wide, lines 1.2 of it high, wrapped
// greedily between words the way the renderer does.
TextFit::Measure Mono(const std::string& text) {
  TextFit::Measure m;
  m.wordWidth = [](std::string_view word, int size) { return int(double(word.size()) * size * 0.6); };
  m.height = [text](int size, int wrap) {
    int lines = 1;
    double x = 0;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != ' ' && text[i] != '\n') continue;
      const double w = double(i - start) * size * 0.6;
      if (wrap > 0 && x > 0 && x + size * 0.6 + w > wrap) {
        ++lines;
        x = w;
      } else {
        x += (x > 0 ? size * 0.6 : 0) + w;
      }
      if (i < text.size() && text[i] == '\n') {
        ++lines;
        x = 0;
      }
      start = i + 1;
    }
    return int(lines * size * 1.2);
  };
  return m;
}

TEST(TextFit, ShrinksForAWordThatWouldBreakAndForLinesThatWouldSpill) {
  const struct {
    const char* what;
    std::string text;
    int size, wrap;
    float height;
    int least, most;  // the fitted size lies in [least, most]
  } cases[] = {
      {"fits as it is", "Summon", 32, 300, 60, 32, 32},
      {"a long German word in a button", "Verbesserungen", 32, 200, 60, 20, 23},
      {"a word of a narrow window", "Upgrades", 40, 150, 60, 28, 31},
      {"a word that cannot fit stops at the floor", "Einstellungen", 40, 40, 200, 18, 18},
      {"lines that spill shrink", "Pause when away", 32, 200, 40, 19, 27},
      {"one tall line stays", "Sound", 60, 400, 30, 60, 60},
      {"no wrapping, no fitting", "Verbesserungen", 32, 0, 10, 32, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TextFit::Measure m = Mono(c.text);
    const int size = TextFit::Size(c.text, c.size, c.wrap, c.height, m);
    EXPECT_GE(size, c.least);
    EXPECT_LE(size, c.most);
    if (size > int(c.size * TextFit::kSmallestForWords) && c.wrap > 0) {
      EXPECT_LE(TextFit::WidestWord(c.text, size, m), c.wrap);  // no word is cut in two
    }
  }
}

}  // namespace
}  // namespace mf::gfx
