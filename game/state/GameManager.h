// The boot entity: survives scene loads and, on its first frame, loads the level scene the
// store names. A stored name that is no scene (a store from an older build) falls back to
// the first level instead of leaving the player on the empty boot scene.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace mf {

class GameManager : public Component {
 public:

  void Awake() override;
  void Start() override;

  /// The scene the boot loads for stored name `stored`: itself when it exists, else the first level.
  [[nodiscard]] static std::string SceneToLoad(const std::string& stored);
};

}  // namespace mf
