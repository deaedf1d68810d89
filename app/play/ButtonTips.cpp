#include "app/play/ButtonTips.h"

#include <algorithm>

namespace mf {
namespace {

constexpr float kReferenceHeight = 960;  // window pixels the sizes below are given for
const Color kBox{0.07f, 0.08f, 0.11f, 0.92f};
const Color kEdge{0.98f, 0.80f, 0.25f, 1};

bool Inside(const gfx::UiRect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

}  // namespace

int ButtonTips::TargetAt(Vec2 p, const std::vector<Target>& targets) {
  for (size_t i = targets.size(); i-- > 0;)  // later ones are drawn on top
    if (Inside(targets[i].rect, p)) return int(i);
  return -1;
}

ButtonTips::Feed ButtonTips::Frame(double now, const Pointer& pointer, const std::vector<Target>& targets,
                                   const TextOf& textOf) {
  Feed feed;
  if (upNext_) {
    feed.up = true;
    upNext_ = false;
  }
  const int at = TargetAt(pointer.at, targets);
  if (!pointer.touch) {
    // The mouse: presses go through at once; resting on a button shows its tip.
    feed.down = pointer.down;
    feed.downAt = pointer.at;
    feed.up = feed.up || pointer.up;
    if (pointer.down) pressedOn_ = at;
    else if (at != pressedOn_) pressedOn_ = -1;  // a button clicked keeps quiet until the mouse leaves it
    if (pointer.down || pointer.held || at != hovered_) {
      hovered_ = pointer.held ? -1 : at;
      hoverSince_ = now;
      showing_ = false;
    }
    if (hovered_ >= 0 && hovered_ != pressedOn_ && !showing_ && now - hoverSince_ >= kHoverSeconds) {
      showing_ = true;
      text_ = textOf ? textOf(targets[size_t(hovered_)].id) : "";
      anchor_ = targets[size_t(hovered_)].rect;
    }
    return feed;
  }
  hovered_ = -1;
  if (pointer.down) {
    showing_ = false;
    swallow_ = false;
    if (at >= 0) {  // on a button: wait to see what it becomes
      pending_ = true;
      pressAt_ = pointer.at;
      pressSince_ = now;
    } else {
      feed.down = true;
      feed.downAt = pointer.at;
    }
  }
  if (pending_) {
    const Vec2 moved = pointer.at - pressAt_;
    if (moved.x * moved.x + moved.y * moved.y > kSlop * kSlop) {  // a drag: the press goes on
      pending_ = false;
      feed.down = true;
      feed.downAt = pressAt_;
    } else if (pointer.up) {  // a tap: press now, release next frame
      pending_ = false;
      feed.down = true;
      feed.downAt = pressAt_;
      upNext_ = true;
      return feed;
    } else if (now - pressSince_ >= kLongPressSeconds) {  // a long press: the tip, and nothing pressed
      pending_ = false;
      swallow_ = true;
      const int under = TargetAt(pressAt_, targets);
      if (under >= 0) {
        showing_ = true;
        text_ = textOf ? textOf(targets[size_t(under)].id) : "";
        anchor_ = targets[size_t(under)].rect;
      }
    }
  }
  if (pointer.up) {
    if (swallow_) swallow_ = false;
    else if (!pending_) feed.up = true;
    showing_ = false;
  }
  return feed;
}

std::optional<gfx::UiLayer> ButtonTips::Layer(float w, float h) const {
  if (!showing_) return std::nullopt;
  const float s = std::max(0.5f, h / kReferenceHeight);
  const float fontSize = 20 * s, pad = 10 * s;
  const float boxW = std::min(w - 16 * s, 420 * s), boxH = 2 * fontSize + 2 * pad + 8 * s;
  // Just above the button, so it stays readable; below it when there is no room above.
  float x = std::clamp(anchor_.x + anchor_.w * 0.5f - boxW * 0.5f, 8 * s, w - boxW - 8 * s);
  float y = anchor_.y + anchor_.h + 8 * s;
  if (y + boxH > h - 8 * s) y = anchor_.y - 8 * s - boxH;
  y = std::clamp(y, 8 * s, std::max(8 * s, h - boxH - 8 * s));
  gfx::UiLayer layer;
  layer.items.emplace_back(gfx::UiImage{{x - 2 * s, y - 2 * s, boxW + 4 * s, boxH + 4 * s}, kEdge, 1.0f, gfx::FillMethod::None, false});
  layer.items.emplace_back(gfx::UiImage{{x, y, boxW, boxH}, kBox, 1.0f, gfx::FillMethod::None, false});
  gfx::UiText text;
  text.rect = {x + pad, y + pad * 0.5f, boxW - 2 * pad, boxH - pad};
  text.text = text_;
  text.fontSize = fontSize;
  text.bold = true;
  layer.items.emplace_back(text);
  return layer;
}

}  // namespace mf
