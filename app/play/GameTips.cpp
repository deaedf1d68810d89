/*
 * Matches a fixed table of entity paths to the buttons of the running scene and builds the texts
 * of their tips. Collect comes first: it looks the handles up again when the scene name changes,
 * then reports the rectangle of each button that shows. Text takes the id from there and reads the
 * same index in the table and in the handle lists, so these must keep one order and one length.
 */
#include "app/play/GameTips.h"

#include "app/play/UiConversions.h"
#include "kit/I18nManager.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace mf {
namespace {

struct Tip {
  const char* button;  // entity path
  const char* key;     // text of the current language
  const char* fallback;
  const char* cost = nullptr;   // the price label's path, for "{0} gold"
  const char* maxed = nullptr;  // the label shown instead once the upgrade is at its top
};

const Tip kTips[] = {
    {"UpgradePanel/Summon", "tip.summon", "Summon a warrior onto the first free slot", "UpgradePanel/Summon/Cost",
     "UpgradePanel/Summon/Maxed"},
    {"UpgradePanel/Enemy", "tip.enemies", "Stronger enemies that pay more gold", "UpgradePanel/Enemy/Cost",
     "UpgradePanel/Enemy/Maxed"},
    {"UpgradePanel/Base", "tip.base", "New warriors come in a stronger kind", "UpgradePanel/Base/Cost",
     "UpgradePanel/Base/Maxed"},
    {"BaseUpgradePanel/Opener", "tip.upgrades", "Permanent upgrades, bought with gems"},
    {"OffersPanel/GoldOffer/Content", "tip.goldOffer", "Watch a video: double gold from kills for a while"},
    {"OffersPanel/SpeedOffer/Content", "tip.speedOffer", "Watch a video: the battle runs faster for a while"},
    {"OffersPanel/DiamondOffer/Content", "tip.diamondOffer", "Watch a video: a handful of gems"},
    {"SettingsCanvas/Panel/VibrationButton", "tip.vibration", "Game controller rumble on or off"},
    {"SettingsCanvas/Panel/SoundButton", "tip.sound", "Sound and music on or off"},
    {"SettingsCanvas/Panel/KitButton", "tip.settings", "Settings: privacy policy and language"},
};

std::string Translate(const char* key, const char* fallback) {
  const I18nManager* i18n = I18nManager::instance.get();
  return i18n ? i18n->GetText(key, fallback) : std::string(fallback);
}

// Gives null for a label that is absent, inactive or empty, which lets Text treat all three as "no
// price" and go on to the maxed label.
const std::string* LabelText(const Ref<Entity>& ref) {
  const Entity* e = ref.get();
  if (!e || !e->activeInHierarchy()) return nullptr;
  const Text* t = e->GetComponent<Text>();
  return t && !t->text.empty() ? &t->text : nullptr;
}

}  // namespace

void GameTips::Find(World& world) {
  scene_ = world.sceneName();
  buttons_.clear();
  costs_.clear();
  maxed_.clear();
  for (const Tip& tip : kTips) {
    buttons_.emplace_back(world.Find(tip.button));
    // A tip without a price still gets an entry, so that index i means the same tip in every list.
    costs_.emplace_back(tip.cost ? world.Find(tip.cost) : nullptr);
    maxed_.emplace_back(tip.maxed ? world.Find(tip.maxed) : nullptr);
  }
}

void GameTips::Collect(World& world, std::vector<ButtonTips::Target>& out) {
  out.clear();
  if (world.sceneName() != scene_) Find(world);
  UISystem* ui = UISystem::Find();
  if (!ui) return;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const Entity* e = buttons_[i].get();
    if (!e || !e->activeInHierarchy()) continue;
    // The id is the index in kTips, not the place in `out`: with the first button hidden, out[0]
    // may carry id 1.
    if (auto rect = ui->ScreenRect(*e)) out.push_back({ToDraw(*rect), int(i)});
  }
}

std::string GameTips::Text(int id) const {
  if (id < 0 || size_t(id) >= std::size(kTips)) return {};
  const Tip& tip = kTips[id];
  std::string text = Translate(tip.key, tip.fallback);
  // With a price label of "50" and the English pattern, the summon tip ends in ": 50 gold". A
  // translation without "{0}" is appended as it stands.
  if (const std::string* cost = LabelText(costs_[size_t(id)])) {
    std::string price = Translate("tip.gold", "{0} gold");
    if (const size_t at = price.find("{0}"); at != std::string::npos) price.replace(at, 3, *cost);
    text += ": " + price;
  } else if (const std::string* maxed = LabelText(maxed_[size_t(id)])) {
    text += ": " + *maxed;
  }
  return text;
}

}  // namespace mf
