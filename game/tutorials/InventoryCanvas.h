// Registers itself as the scene's inventory panel; nothing reads it yet.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class InventoryCanvas : public Component {
 public:
  static inline Ref<InventoryCanvas> instance;

  void Awake() override;
};

}  // namespace mf
