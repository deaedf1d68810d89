/*
 * Keeps a list of keyed messages, ages them in real time and lays them out as full-width bands.
 * Show drops an entry of the same key before appending, so a key occurs at most once and the
 * newest notice sits lowest. Layer only estimates how the text wraps, so band heights are
 * approximate.
 */
#include "app/play/PlayerNotices.h"

#include <algorithm>
#include <cmath>

namespace mf {

void PlayerNotices::Show(const std::string& key, std::string text, double seconds) {
  Hide(key);
  notices_.push_back({key, std::move(text), seconds});
}

void PlayerNotices::Hide(const std::string& key) {
  std::erase_if(notices_, [&](const Notice& n) { return n.key == key; });
}

void PlayerNotices::SetText(const std::string& key, const std::string& text) {
  for (Notice& n : notices_)
    if (n.key == key) n.text = text;
}

std::optional<std::string> PlayerNotices::TextOf(const std::string& key) const {
  for (const Notice& n : notices_)
    if (n.key == key) return n.text;
  return std::nullopt;
}

void PlayerNotices::Tick(double realDelta) {
  // An overshoot must stop at exactly 0: left negative, it would read as until hidden, and the
  // erase below tests for 0.
  for (Notice& n : notices_)
    if (n.secondsLeft >= 0) n.secondsLeft = std::max(0.0, n.secondsLeft - realDelta);
  std::erase_if(notices_, [](const Notice& n) { return n.secondsLeft == 0; });
}

// Lines `text` takes at `fontSize` in `width` pixels, from the font's average glyph width.
static int LinesOf(const std::string& text, float fontSize, float width) {
  const float perLine = std::max(1.0f, width / (0.55f * fontSize));
  int lines = 0;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    const size_t length = (end == std::string::npos ? text.size() : end) - start;
    // An empty line still takes one row; 150 bytes at 100 per row take 2.
    lines += std::max(1, int(std::ceil(float(length) / perLine)));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

std::optional<gfx::UiLayer> PlayerNotices::Layer(float width, float height) const {
  if (notices_.empty()) return std::nullopt;
  gfx::UiLayer layer;
  const float fontSize = std::max(12.0f, height / 48);
  const float textWidth = width * 0.92f;
  // y grows upwards, so the stack starts at the window's height and descends.
  float top = height;
  for (const Notice& n : notices_) {
    // Two lines at size 20 give (2.6 + 1) * 20 = 72 pixels, one font size being padding.
    const float band = (float(LinesOf(n.text, fontSize, textWidth)) * 1.3f + 1.0f) * fontSize;
    const gfx::UiRect rect{0, top - band, width, band};
    layer.items.emplace_back(gfx::UiImage{rect, {0.1f, 0.05f, 0.05f, 0.85f}, 1.0f, gfx::FillMethod::None, false});
    gfx::UiText text;
    text.rect = {(width - textWidth) / 2, rect.y, textWidth, band};
    text.text = n.text;
    text.fontSize = fontSize;
    layer.items.emplace_back(text);
    top -= band;
  }
  return layer;
}

}  // namespace mf
