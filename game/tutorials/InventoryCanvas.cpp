/*
 * Points the static instance at the panel whose Awake ran last.
 */
#include "game/tutorials/InventoryCanvas.h"

#include "platform/core/Reflect.h"

namespace mf {

void InventoryCanvas::Awake() { instance = this; }

}  // namespace mf

using mf::InventoryCanvas;
MF_TYPE(InventoryCanvas, mf::Component) {}
