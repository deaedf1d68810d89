// UI text turned into GL textures with SDL2_ttf. A texture is made once per (string, size,
// weight, wrap width) and tinted when drawn, so a colour change costs nothing; entries not
// drawn for a while are freed, since counters make a new string nearly every frame.
#pragma once

#include <memory>
#include <string>

struct SDL_Surface;

namespace mf {
class Log;
}  // namespace mf

namespace mf::gfx {


struct TextTexture {
  unsigned texture = 0;  // GL name, owned by the cache; 0 when the text renders to nothing
  int width = 0;         // pixels
  int height = 0;        // pixels
};

/// A white glyph image of SDL_ttf as a GL texture for tinting (name 0 when `surface` is null
/// or cannot be converted); the caller owns the texture.
TextTexture UploadGlyphs(SDL_Surface* surface);

class TextCache {
 public:
  /// Needs a current GL context for its whole life. `log` (optional) must outlive it.
  explicit TextCache(Log* log = nullptr);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// False (with one warning line) when no font could be loaded; Get then returns empty.
  [[nodiscard]] bool HasFont() const;
  /// The texture of `text` at `sizePx`, wrapped at `wrapPx` (0: only at '\n'). Valid until
  /// the next EndFrame.
  TextTexture Get(const std::string& text, int sizePx, bool bold, int wrapPx);
  /// The size at which `text` fits a rectangle `wrapPx` wide and `maxHeight` high, breaking
  /// lines only between words (TextFit); remembered per text and rectangle.
  int FitSize(const std::string& text, int sizePx, bool bold, int wrapPx, float maxHeight);
  /// Frees textures unused for `maxIdleFrames` frames and starts the next frame.
  void EndFrame(int maxIdleFrames = 120);
  /// Number of textures held now.
  [[nodiscard]] size_t Size() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mf::gfx
