/*
 * Renders icon glyphs in white on demand and keeps their textures until destruction. Get rounds
 * the wanted size up to a step and looks in the glyph cache; on a miss it takes the font for that
 * size from a second cache, renders and uploads. The constructor decides once whether there is a
 * font to use, and Get returns empty textures if not. Layers is a fixed table that works without a
 * font.
 */
#include "app/window/IconFont.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <map>
#include <string>

#include "app/window/FontFinder.h"
#include "platform/log/Log.h"

namespace mf::gfx {

namespace {

constexpr int kSizeStep = 16;   // pixels
constexpr int kMaxSize = 256;  // pixels

}  // namespace

struct IconFont::Impl {
  Log* log = nullptr;
  bool ttfStarted = false;
  std::string path;
  std::map<int, TTF_Font*> fonts;                      // by size
  std::map<std::pair<char32_t, int>, TextTexture> glyphs;  // by glyph and size

  TTF_Font* Font(int size) {
    auto it = fonts.find(size);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font && log) log->Warning("cannot open icon font " + path + ": " + TTF_GetError());
    // A null font is stored too, so a size that fails to open is tried and logged once.
    fonts.emplace(size, font);
    return font;
  }
};

IconFont::IconFont(Log* log) : impl_(std::make_unique<Impl>()) {
  impl_->log = log;
  if (TTF_Init() != 0) return;  // the text cache already said why
  impl_->ttfStarted = true;
  impl_->path = FontFinder::FindIcons();
  if (impl_->path.empty() && log)
    log->Warning("icons drawn as plain rectangles: FontAwesome not found (install fonts-font-awesome)");
}

IconFont::~IconFont() {
  for (auto& [key, tex] : impl_->glyphs)
    if (tex.texture) glDeleteTextures(1, &tex.texture);
  for (auto& [size, font] : impl_->fonts)
    if (font) TTF_CloseFont(font);
  // TTF_Init counts its calls, so this undoes only our own; fonts close first, while the library
  // is still up.
  if (impl_->ttfStarted) TTF_Quit();
}

// True means a font path was found, not that it opens; Get can still come back empty.
bool IconFont::HasFont() const { return impl_->ttfStarted && !impl_->path.empty(); }

const std::vector<IconLayer>& IconFont::Layers(Icon icon) {
  // FontAwesome 4.7 code points.
  static const std::vector<IconLayer> kNone;
  // At 100 px: a full disc, a 78 px disc at 0.82 of the colour, then a 50 px sign at 0.55.
  static const std::vector<IconLayer> kCoin = {{0xf111, 1.0f, 1.0f}, {0xf111, 0.78f, 0.82f}, {0xf155, 0.5f, 0.55f}};
  static const std::vector<IconLayer> kDiamond = {{0xf219, 1.0f, 1.0f}};
  static const std::vector<IconLayer> kVideo = {{0xf03d, 1.0f, 1.0f}};
  static const std::vector<IconLayer> kSettings = {{0xf013, 1.0f, 1.0f}};
  static const std::vector<IconLayer> kSound = {{0xf028, 1.0f, 1.0f}};
  static const std::vector<IconLayer> kVibration = {{0xf10b, 1.0f, 1.0f}};
  static const std::vector<IconLayer> kLock = {{0xf023, 1.0f, 1.0f}};
  static const std::vector<IconLayer> kHand = {{0xf25a, 1.0f, 1.0f}};
  static const std::vector<IconLayer> kBolt = {{0xf0e7, 1.0f, 1.0f}};
  switch (icon) {
    case Icon::None: return kNone;
    case Icon::Coin: return kCoin;
    case Icon::Diamond: return kDiamond;
    case Icon::Video: return kVideo;
    case Icon::Settings: return kSettings;
    case Icon::Sound: return kSound;
    case Icon::Vibration: return kVibration;
    case Icon::Lock: return kLock;
    case Icon::Hand: return kHand;
    case Icon::Bolt: return kBolt;
  }
  return kNone;
}

// The cache owns the returned texture, which the destructor deletes, so callers must not.
TextTexture IconFont::Get(char32_t glyph, int sizePx) {
  if (!HasFont() || sizePx <= 0) return {};
  // 32 stays 32, 33 becomes 48, and 300 rounds to 304 but is capped at 256.
  const int size = std::min(kMaxSize, (sizePx + kSizeStep - 1) / kSizeStep * kSizeStep);
  const auto key = std::make_pair(glyph, size);
  if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return it->second;
  TTF_Font* font = impl_->Font(size);
  SDL_Surface* surface = font ? TTF_RenderGlyph32_Blended(font, Uint32(glyph), SDL_Color{255, 255, 255, 255}) : nullptr;
  const TextTexture tex = UploadGlyphs(surface);
  if (surface) SDL_FreeSurface(surface);
  impl_->glyphs.emplace(key, tex);  // a glyph that failed stays empty instead of retrying each frame
  return tex;
}

size_t IconFont::Size() const { return impl_->glyphs.size(); }

}  // namespace mf::gfx
