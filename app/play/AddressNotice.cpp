/*
 * Lays out, draws and handles presses on a modal panel that shows an address above two buttons.
 * The rectangles are worked out afresh from the window size on each call, and drawing and press
 * test share them, so callers must pass the same size to both. A press is remembered on the way
 * down and gives an action only when it comes up over the same button.
 */
#include "app/play/AddressNotice.h"

#include <algorithm>
#include <utility>

namespace mf {
namespace {

constexpr float kReferenceHeight = 960;  // window pixels the sizes below are given for
const Color kVeil{0, 0, 0, 0.5f};
const Color kPanel{0.17f, 0.23f, 0.33f, 0.97f};
const Color kField{0.09f, 0.12f, 0.18f, 1};
const Color kCopy{0.24f, 0.70f, 0.29f, 1};
const Color kClose{0.24f, 0.33f, 0.47f, 1};

// 960 pixels high gives 1 and 480 gives 0.5; below 384 the factor stays at 0.4, so the panel stops
// shrinking.
float Scale(float h) { return std::max(0.4f, h / kReferenceHeight); }

bool Inside(const gfx::UiRect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

}  // namespace

void AddressNotice::Show(std::string address) {
  address_ = std::move(address);
  showing_ = true;
  copied_ = false;
  held_ = Action::None;
}

void AddressNotice::Close() {
  showing_ = false;
  held_ = Action::None;
}

gfx::UiRect AddressNotice::PanelRect(float w, float h) {
  const float s = Scale(h);
  // In a 540 × 960 window the panel is 460 wide, since that is less than 486, and sits at x 40, y
  // 330.
  const float pw = std::min(w * 0.9f, 460 * s), ph = 300 * s;
  return {(w - pw) * 0.5f, (h - ph) * 0.5f, pw, ph};
}

gfx::UiRect AddressNotice::ButtonRect(Action action, float w, float h) {
  const float s = Scale(h);
  const gfx::UiRect p = PanelRect(w, h);
  // Three gaps and two buttons fill the width: in a panel 460 wide at scale 1 each button is 206,
  // with Copy starting 16 from the left edge and Close 238.
  const float gap = 16 * s, bw = (p.w - 3 * gap) * 0.5f, bh = 56 * s;
  const float x = action == Action::Copy ? p.x + gap : p.x + 2 * gap + bw;
  return {x, p.y + gap, bw, bh};
}

AddressNotice::Action AddressNotice::ButtonAt(Vec2 p, float w, float h) const {
  for (Action a : {Action::Copy, Action::Close})
    if (Inside(ButtonRect(a, w, h), p)) return a;
  return Action::None;
}

void AddressNotice::PointerDown(Vec2 p, float w, float h) { held_ = showing_ ? ButtonAt(p, w, h) : Action::None; }

AddressNotice::Action AddressNotice::PointerUp(Vec2 p, float w, float h) {
  // Cleared before any return, so one press yields at most one action.
  const Action held = std::exchange(held_, Action::None);
  if (!showing_ || held == Action::None || ButtonAt(p, w, h) != held) return Action::None;
  // Copy leaves the notice open, so its button can still change to "Copied".
  if (held == Action::Close) Close();
  return held;
}

gfx::UiLayer AddressNotice::Layer(float w, float h, const Translate& translate) const {
  gfx::UiLayer layer;
  if (!showing_) return layer;
  const auto text = [&](const char* key, const char* fallback) {
    return translate ? translate(key, fallback) : std::string(fallback);
  };
  const float s = Scale(h);
  const gfx::UiRect panel = PanelRect(w, h);
  layer.items.emplace_back(gfx::UiImage{{0, 0, w, h}, kVeil, 1.0f, gfx::FillMethod::None, false});
  layer.items.emplace_back(gfx::UiImage{panel, kPanel, 1.0f, gfx::FillMethod::None, false});
  gfx::UiText title;
  title.rect = {panel.x + 16 * s, panel.y + panel.h - 96 * s, panel.w - 32 * s, 80 * s};
  title.text = text("notice.noBrowser", "No browser could be opened.\nOpen this address in yours:");
  title.fontSize = 24 * s;
  title.bold = true;
  layer.items.emplace_back(title);
  // At scale 1 the field spans 88 to 188 above the panel's bottom, 16 clear of the buttons, which
  // end at 72, and of the title, which starts at 204.
  const gfx::UiRect field{panel.x + 16 * s, panel.y + 88 * s, panel.w - 32 * s, 100 * s};
  layer.items.emplace_back(gfx::UiImage{field, kField, 1.0f, gfx::FillMethod::None, false});
  gfx::UiText address;
  address.rect = {field.x + 8 * s, field.y, field.w - 16 * s, field.h};
  address.text = address_;
  address.fontSize = 22 * s;
  layer.items.emplace_back(address);
  const struct {
    Action action;
    std::string label;
    Color colour;
  } buttons[] = {{Action::Copy, copied_ ? text("notice.copied", "Copied") : text("notice.copy", "Copy address"), kCopy},
                 {Action::Close, text("kit.close", "Close"), kClose}};
  for (const auto& b : buttons) {
    const gfx::UiRect r = ButtonRect(b.action, w, h);
    layer.items.emplace_back(gfx::UiImage{r, b.colour, 1.0f, gfx::FillMethod::None, held_ == b.action});
    gfx::UiText label;
    label.rect = r;
    label.text = b.label;
    label.fontSize = 24 * s;
    label.bold = true;
    layer.items.emplace_back(label);
  }
  return layer;
}

}  // namespace mf
