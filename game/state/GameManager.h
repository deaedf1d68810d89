// The boot entity: survives scene loads and, on its first frame, loads the level scene the
// store names. A stored name that is no level scene (missing, broken, or a scene without a
// level manager such as the boot scene itself) is refused with an error line and the first
// level loads instead, so the player never stays on, or loops through, the boot scene.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace mf {

class GameManager : public Component {
 public:
  void Awake() override;
  void Start() override;

  /// The scene the boot loads for stored name `stored`: itself when it is a level scene,
  /// else the first level (logged).
  [[nodiscard]] static std::string SceneToLoad(const std::string& stored);
};

}  // namespace mf
