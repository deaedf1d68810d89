/*
 * Makes the two fill images reachable by name through reflection; the component runs no code.
 */
#include "game/tutorials/InventoryContent.h"

#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"

using mf::InventoryContent;
MF_TYPE(InventoryContent, mf::Component) {
  t.Field("borderFill", &InventoryContent::borderFill);
  t.Field("progressFill", &InventoryContent::progressFill);
}
