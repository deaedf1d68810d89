// The font size at which a label fits its rectangle: lines break only between words, so a word
// wider than the rectangle makes the whole label smaller instead of being cut in two; a label
// that wraps onto more lines than the rectangle holds shrinks too. Pure logic over a measure,
// so it runs without a font.
#pragma once

#include <functional>
#include <string_view>

namespace mf::gfx {

class TextFit {
 public:
  /// Widths and heights in pixels of text set at a font size.
  struct Measure {
    std::function<int(std::string_view word, int size)> wordWidth;
    /// Height of the whole text wrapped at `wrap` pixels (0: only at '\n').
    std::function<int(int size, int wrap)> height;
  };
  /// Of its font size a label may shrink to this much so that its longest word fits.
  static constexpr float kSmallestForWords = 0.45f;
  /// And this much so that its lines fit the rectangle's height.
  static constexpr float kSmallestForLines = 0.6f;

  /// The size to draw `text` at, from `size` down, in a rectangle `wrap` wide (0: no wrapping)
  /// and `maxHeight` high.
  [[nodiscard]] static int Size(std::string_view text, int size, int wrap, float maxHeight, const Measure& measure);
  /// The widest word of `text` (words end at spaces and line breaks) at `size`.
  [[nodiscard]] static int WidestWord(std::string_view text, int size, const Measure& measure);
};

}  // namespace mf::gfx
