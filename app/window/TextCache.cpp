/*
 * Renders strings to OpenGL textures with SDL_ttf and keeps them for reuse. Get answers from the
 * cache or opens a font, draws the text and uploads it; FitSize searches for a size by measuring
 * through the same fonts and textures. Both stamp or create entries with the current frame number,
 * which EndFrame compares and then advances, so it belongs once at the end of each frame. The GL
 * context must be current for all of these and for the destructor.
 */
#include "app/window/TextCache.h"

#include "app/window/TextFit.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <map>
#include <unordered_map>

#include "app/window/FontFinder.h"
#include "platform/log/Log.h"

namespace mf::gfx {

namespace {

constexpr int kMinSize = 4;    // pixels
constexpr int kMaxSize = 400;  // pixels

struct Entry {
  TextTexture tex;
  uint64_t lastUsed = 0;  // frame number
};

}  // namespace

// The caller keeps ownership of `surface`, which may be null, and must delete the returned
// texture. The new texture stays bound to GL_TEXTURE_2D.
TextTexture UploadGlyphs(SDL_Surface* surface) {
  TextTexture tex;
  SDL_Surface* rgba = surface ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  if (!rgba) return tex;
  glGenTextures(1, &tex.texture);
  glBindTexture(GL_TEXTURE_2D, tex.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // SDL may pad its rows: the pitch is in bytes and GL wants pixels, so a pitch of 416 gives 104.
  // It is set back to 0 after the upload because this state is global and would skew later
  // uploads.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // There are no mipmaps, and GL's default minifying filter would need them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  tex.width = rgba->w;
  tex.height = rgba->h;
  SDL_FreeSurface(rgba);
  return tex;
}

struct TextCache::Impl {
  Log* log = nullptr;
  bool ttfStarted = false;
  std::string paths[2];                          // regular, bold
  std::map<std::pair<int, bool>, TTF_Font*> fonts;
  std::unordered_map<std::string, Entry> entries;
  std::unordered_map<std::string, int> fitted;  // FitSize's answers by text and rectangle
  uint64_t frame = 0;

  TTF_Font* Font(int size, bool bold) {
    auto key = std::make_pair(size, bold);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const std::string& path = paths[bold ? 1 : 0].empty() ? paths[0] : paths[bold ? 1 : 0];
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), size);
    if (!font && log) log->Warning("cannot open font " + path + ": " + TTF_GetError());
    // A failed open is stored as null too, so it is tried and logged once per size and weight.
    fonts.emplace(key, font);
    return font;
  }
};

TextCache::TextCache(Log* log) : impl_(std::make_unique<Impl>()) {
  impl_->log = log;
  if (TTF_Init() != 0) {
    if (log) log->Warning(std::string("text disabled: SDL_ttf failed to start: ") + TTF_GetError());
    return;
  }
  impl_->ttfStarted = true;
  impl_->paths[0] = FontFinder::Find(false);
  impl_->paths[1] = FontFinder::Find(true);
  if (impl_->paths[0].empty() && log)
    log->Warning("text disabled: DejaVu Sans not found (install fonts-dejavu-core)");
}

// Fonts have to be closed before TTF_Quit, which is called only to match a successful TTF_Init.
TextCache::~TextCache() {
  for (auto& [key, e] : impl_->entries)
    if (e.tex.texture) glDeleteTextures(1, &e.tex.texture);
  for (auto& [key, font] : impl_->fonts)
    if (font) TTF_CloseFont(font);
  if (impl_->ttfStarted) TTF_Quit();
}

bool TextCache::HasFont() const { return impl_->ttfStarted && !impl_->paths[0].empty(); }

TextTexture TextCache::Get(const std::string& text, int sizePx, bool bold, int wrapPx) {
  if (text.empty() || !HasFont()) return {};
  // Clamped before the key is built, so sizes 2 and 4 share one entry.
  sizePx = std::clamp(sizePx, kMinSize, kMaxSize);
  // A negative width would become a huge one in the cast to Uint32 below.
  wrapPx = std::max(wrapPx, 0);
  std::string key = text;
  // The separator keeps digits in the text apart from the size: "a1" at size 2 and "a" at size 12
  // get different keys.
  key += '\x1f' + std::to_string(sizePx) + (bold ? "b" : "r") + std::to_string(wrapPx);
  auto it = impl_->entries.find(key);
  if (it != impl_->entries.end()) {
    it->second.lastUsed = impl_->frame;
    return it->second.tex;
  }
  Entry entry;
  entry.lastUsed = impl_->frame;
  TTF_Font* font = impl_->Font(sizePx, bold);
  // Drawn in white; the renderer tints it with the text's colour.
  SDL_Surface* surface =
      font ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                            static_cast<Uint32>(wrapPx))
           : nullptr;
  entry.tex = UploadGlyphs(surface);
  if (!entry.tex.texture && impl_->log && font)
    impl_->log->Warning(std::string("cannot render text: ") + TTF_GetError());
  if (surface) SDL_FreeSurface(surface);
  // A failed render is cached as well, so it is not repeated every frame while the text stays in
  // use.
  impl_->entries.emplace(std::move(key), entry);
  return entry.tex;
}

int TextCache::FitSize(const std::string& text, int sizePx, bool bold, int wrapPx, float maxHeight) {
  if (text.empty() || !HasFont() || wrapPx <= 0) return sizePx;
  std::string key = text;
  // The height is rounded to whole pixels, so limits of 39.6 and 40.2 share one answer.
  key += '\x1f' + std::to_string(sizePx) + (bold ? "b" : "r") + std::to_string(wrapPx) + ':' +
         std::to_string(int(std::lround(maxHeight)));
  if (auto it = impl_->fitted.find(key); it != impl_->fitted.end()) return it->second;
  TextFit::Measure measure;
  measure.wordWidth = [this, bold](std::string_view word, int size) {
    TTF_Font* font = impl_->Font(std::clamp(size, kMinSize, kMaxSize), bold);
    int w = 0, h = 0;
    // A string_view need not end in a null character, hence the copy.
    if (font) TTF_SizeUTF8(font, std::string(word).c_str(), &w, &h);
    return w;
  };
  // Each height measured leaves a texture in the cache. A later Get with the same size, weight and
  // wrap reuses it; the others go once idle.
  measure.height = [&](int size, int wrap) { return Get(text, size, bold, wrap).height; };
  const int size = TextFit::Size(text, sizePx, wrapPx, maxHeight, measure);
  // Counters make new strings all the time: the answers are forgotten now and then.
  if (impl_->fitted.size() > 4096) impl_->fitted.clear();
  impl_->fitted.emplace(std::move(key), size);
  return size;
}

void TextCache::EndFrame(int maxIdleFrames) {
  const uint64_t now = impl_->frame;
  std::erase_if(impl_->entries, [&](auto& kv) {
    // With a limit of 2, an entry last used in frame 10 survives the end of frame 12 and is
    // deleted at the end of frame 13. With 0, only entries used in the current frame stay.
    if (now - kv.second.lastUsed <= static_cast<uint64_t>(std::max(maxIdleFrames, 0))) return false;
    if (kv.second.tex.texture) glDeleteTextures(1, &kv.second.tex.texture);
    return true;
  });
  ++impl_->frame;
}

size_t TextCache::Size() const { return impl_->entries.size(); }

}  // namespace mf::gfx
