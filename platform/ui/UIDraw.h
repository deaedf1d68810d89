// What the front end draws of the interface in one frame: per canvas, back to front, the
// visible images and labels with their screen rectangles.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

namespace mf {

struct UIDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  Rect rect;                   // screen pixels, origin bottom left
  std::optional<Rect> clip;    // draw only inside (a scroll view's viewport)
  Color color;
  bool pressed = false;        // on a button held down right now
  bool disabled = false;       // on a button that takes no presses (not interactable)
  // images
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;        // 0..1
  std::string sprite;
  // labels
  std::string text;
  float fontSize = 0;          // screen pixels
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
};

struct UICanvasDraw {
  int sortingOrder = 0;
  std::vector<UIDrawItem> items;  // drawing order, back to front
};

}  // namespace mf
