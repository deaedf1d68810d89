// One entry of the inventory panel: its two fill images, set by the designers.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class Image;

class InventoryContent : public Component {
 public:
  Ref<Image> borderFill;
  Ref<Image> progressFill;
};

}  // namespace mf
