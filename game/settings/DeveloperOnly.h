// Keeps its entity (development tools such as the free-currency buttons) in the scene but
// hides it when created unless the program runs as a developer run (`--dev`), so a
// player's run never shows it.
#pragma once

#include "platform/core/Component.h"

namespace mf {

class DeveloperOnly : public Component {
 public:
  void Awake() override;
};

}  // namespace mf
