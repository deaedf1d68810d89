// The root of an interface: its rectangle is the whole screen. Canvases draw in display
// layer order (higher sortingOrder on top; equal orders in scene order, later on top).
// A canvas inside another canvas is an ordinary element of the outer one.
#pragma once

#include "platform/core/Component.h"

namespace mf {

class Canvas : public Component {
 public:
  int sortingOrder = 0;  // display layer order

  void SetSortingOrder(int order) { sortingOrder = order; }
};

}  // namespace mf
