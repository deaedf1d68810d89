// Draws the health of one HealthController as the fill of an image: hidden until the first
// hit (with hideOnStart), following the health after every hit, gone at 0. The fill is
// written at the end of the frame, after every change of that frame.
#pragma once

#include "game/battle/HealthController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace mf {

class HealthBarDisplay : public Component {
 public:
  Ref<HealthController> health;      // the health shown
  Ref<Image> bar;                    // the fill
  Ref<Entity> content;               // the bar's visible root
  float barProgressMultiplier = 1.0f;  // the fill at full health
  bool hideOnStart = true;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Shows `healthController` instead (refresh and hiding, not the showing).
  void InitHealth(HealthController& healthController);
  void UpdateBarDisplay(float amount, Entity* sender, Vec3 hitPosition);
  void ShowHpBar(float amount, Entity* sender, Vec3 hitPosition);
  void HideBarDisplay(float amount, Entity* sender);
  /// Destroys the display's own entity.
  void DestroyDisplay();

 private:
  void Refresh();
  Routine RefreshCo();
  void SetContent(bool visible);
};

}  // namespace mf
