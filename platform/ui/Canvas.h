// The root of an interface: its rectangle is the whole screen. Canvases draw in display
// layer order (higher sortingOrder on top; equal orders in scene order, later on top).
// A canvas inside another canvas is an ordinary element of the outer one unless it
// overrides sorting: then it is laid out in its place under the outer canvas (with the outer
// canvas's scale) but drawn and touched as a layer of its own at its own sortingOrder.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace mf {

class World;

class Canvas : public Component {
 public:
  int sortingOrder = 0;         // display layer order
  bool overrideSorting = false;  // inside another canvas: a layer of its own at sortingOrder

  ~Canvas() override;

  void SetSortingOrder(int order) { sortingOrder = order; }

  /// Fills `out` with the canvases of `world` between their OnEnable and OnDisable, in no
  /// particular order (the buffer keeps its storage).
  static void Running(const World& world, std::vector<Canvas*>& out);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace mf
