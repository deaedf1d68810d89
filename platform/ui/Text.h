// A text label of the interface.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace mf {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
 public:
  std::string text;
  float fontSize = 48;  // reference pixels
  Color color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
  bool raycastTarget = false;  // labels let touches through unless asked (see UISystem)

  void SetText(std::string t) { text = std::move(t); }
};

}  // namespace mf
