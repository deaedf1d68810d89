// An animation state machine as designer data: a config asset (assets/config/NAME.json,
// {"type": "AnimatorControllerAsset", "states": [...], ...}) holding one AnimatorController.
// Loading checks it with AnimatorController::Validate.
#pragma once

#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/core/ConfigAsset.h"

namespace mf {

class AnimatorControllerAsset : public ConfigAsset, public AnimatorController {
 public:
  /// The controller the asset holds; lives as long as the asset.
  [[nodiscard]] const AnimatorController& controller() const { return *this; }
  /// Every problem AnimatorController::Validate finds, joined by "; "; empty when sound.
  [[nodiscard]] std::string Validate() const override;
};

}  // namespace mf
