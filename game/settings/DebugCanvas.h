// The optional tuning panel of a level: the upgrade tier every frame, the wave lists the
// spawners use (they write the two stage labels), and two buttons that grant currency. The
// buttons sit under a DeveloperOnly entity, so only a developer run shows them.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class Text;
class UpgradeCostObj;

class DebugCanvas : public Component {
 public:
  static inline Ref<DebugCanvas> instance;

  static constexpr int kGoldGift = 100000;
  static constexpr int kGemGift = 1000;

  Ref<Text> upgradeTiertext;       // "upgrade tier level: " and the tier
  Ref<Text> normalEnemyStageText;  // written by the spawners
  Ref<Text> eliteEnemyStageText;   // written by the spawners
  Ref<UpgradeCostObj> upgradeCostObj;

  void Awake() override;
  void Update() override;

  /// The spawners' lines: "normal enemy: " or "elite enemy: " and the wave list's name;
  /// nothing while the scene has no debug panel.
  static void ShowNormalEnemyStage(const std::string& waveList);
  static void ShowEliteEnemyStage(const std::string& waveList);

  // Buttons: through the live currency panels, so the gold also fills the stage bar.
  void AddGold();
  void AddGem();
};

}  // namespace mf
