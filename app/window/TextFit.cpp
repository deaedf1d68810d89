/*
 * Shrinks a font size by about a tenth at a time until the widest word fits the width, then until
 * the wrapped lines fit the height, asking the caller's measure again at each size.
 */
#include "app/window/TextFit.h"

#include <algorithm>
#include <cmath>

namespace mf::gfx {

int TextFit::WidestWord(std::string_view text, int size, const Measure& measure) {
  int widest = 0;
  size_t start = 0;
  // The end of the text counts as a break, so the last word is measured too.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ' ' && text[i] != '\n' && text[i] != '\t') continue;
    if (i > start) widest = std::max(widest, measure.wordWidth(text.substr(start, i - start), size));
    start = i + 1;
  }
  return widest;
}

int TextFit::Size(std::string_view text, int size, int wrap, float maxHeight, const Measure& measure) {
  if (wrap <= 0 || text.empty() || size <= 1) return size;
  const int forWords = std::max(1, int(std::lround(float(size) * kSmallestForWords)));
  const int forLines = std::max(1, int(std::lround(float(size) * kSmallestForLines)));
  // Rounding down makes each step smaller: 20 goes 18, 16, 14, 12, 10, 9 for words but stops at 12
  // for lines.
  int fitted = size;
  while (fitted > forWords && WidestWord(text, fitted, measure) > wrap) fitted = std::max(forWords, fitted * 9 / 10);
  // Lines: shrink only while the text really wraps; a tall font on one line stays as it is.
  while (fitted > forLines && float(measure.height(fitted, wrap)) > maxHeight &&
         measure.height(fitted, 0) < measure.height(fitted, wrap))
    fitted = std::max(forLines, fitted * 9 / 10);
  return fitted;
}

}  // namespace mf::gfx
