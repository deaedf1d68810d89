// The interface's icons as GL textures, drawn from the FontAwesome font: one texture per
// (glyph, size step), tinted when drawn. Without the font every icon reports absent, after
// one log line, and images stay plain rectangles.
#pragma once

#include <memory>
#include <vector>

#include "app/window/RenderFrame.h"
#include "app/window/TextCache.h"

namespace mf {
class Log;
}  // namespace mf

namespace mf::gfx {

/// One glyph of an icon: its code point in the font, its size as a share of the icon's and how
/// much of the icon's colour it keeps (a coin is a disc with a darker sign on it).
struct IconLayer {
  char32_t glyph;
  float scale;
  float shade;
};

class IconFont {
 public:
  /// Needs a current GL context for its whole life. `log` (optional) must outlive it.
  explicit IconFont(Log* log = nullptr);
  ~IconFont();
  IconFont(const IconFont&) = delete;
  IconFont& operator=(const IconFont&) = delete;

  [[nodiscard]] bool HasFont() const;
  /// The glyphs of `icon`, back to front; empty for Icon::None.
  [[nodiscard]] static const std::vector<IconLayer>& Layers(Icon icon);
  /// The texture of `glyph` about `sizePx` high (rounded up to a size step, so a growing
  /// pop-up does not make a texture per frame); empty without the font.
  TextTexture Get(char32_t glyph, int sizePx);
  [[nodiscard]] size_t Size() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mf::gfx
