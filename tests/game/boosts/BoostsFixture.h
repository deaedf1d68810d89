// A level with the speed-up, the base-upgrade panel and the offers panel built in code, the
// kit root with a scripted, a held or the real ad service (over a scripted SDK) and recorded
// analytics, and a pool for the flying diamonds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/FlyDiamond.h"
#include "game/battle/ObjectPoolManager.h"
#include "game/boosts/RVPopupCanvas.h"
#include "game/boosts/RVPopupSetting.h"
#include "game/core/SaveManager.h"
#include "tests/game/GameFixture.h"
#include "tests/kit/FakeAdSdk.h"
#include "tests/kit/KitDoubles.h"

namespace mf::test {

/// Keeps every video's answer until the test gives it.
class HeldAds : public AdsManager {
 public:
  using AdsManager::ShowRewarded;
  bool ShowRewarded(const Component*, std::function<void(bool)> done) override {
    pending.push_back(std::move(done));
    return true;
  }
  void Answer(size_t i, bool paid) {
    auto done = std::move(pending.at(i));
    done(paid);
  }
  std::vector<std::function<void(bool)>> pending;
};
inline const TypeInfo& kHeldAdsType = RegisterType<HeldAds, AdsManager>("HeldAds", [](TypeBuilder<HeldAds>&) {});

/// The designer values of one offer.
struct OfferValues {
  int popupChance = 1;
  float cooldown = 1;
  float popupTimer = 10;
  float threshold = 3;
  float effectAmount = 2;
  float effectDuration = 30;
};

/// What a boosts test changes before the level wakes.
struct BoostLevel {
  int stage = 2;
  std::vector<float> clockPower = {1.5f, 2.0f, 3.0f};
  int levelReward = 25;  // the diamond reward panel's diamondsToGive
  OfferValues speed{0, 1, 10, 3, 2, 5};
  OfferValues gold{3, 1, 10, 3, 2, 30};
  OfferValues diamond{1, 1, 10, 3, 0.5f, 0};
  float diamondSpawnDelay = 0.1f;
  bool heldAds = false;
  bool realAds = false;      // the kit's ad service, up and with a video ready; the test raises the SDK's events
  int pendingReward = 0;     // the stored reward of the last level
  bool rewardWaits = false;  // the reward panel is enabled later by the test
};

class BoostsTest : public GameTest {
 protected:
  void SetUp() override {
    ObjectPoolManager::objectPools.clear();  // process-wide: earlier tests' pools are gone
    GameTest::SetUp();
  }

  void Build(const BoostLevel& b) {
    MakeKit();
    SaveManager::SetGoldResetDone(1);
    SaveManager::SetCurrentLevel(b.stage);
    SaveManager::SetDiamondsToGive(b.pendingReward);
    UpgradeCostObj& costs = Costs();
    BaseUpgradeValuesObj& values = Values(b.clockPower);
    BaseUpgradeCostObj& prices = BaseCosts();
    t = MakeLevel(costs, List({1.0f}), 100000, [&](TestLevel& l) {
      AddSpeedUp(l, values, 2.0f);
      AddBaseUpgrades(l, costs, prices, values);
      l.reward->diamondsToGive = b.levelReward;
      if (b.rewardWaits) l.reward->SetEnabled(false);
      Entity& icon = world().CreateEntity("DiamondIcon", l.canvas);
      icon.transform().SetPosition(Vec3(900, 1800, 0));
      l.diamonds->diamondIcon = &icon;
      world().CreateEntity("Pool", l.canvas).AddComponent<ObjectPoolManager>();
      AddOffers(b);
    });
    Entity& kit = VelmManager::instance->entity();
    ads = nullptr, held = nullptr, adService = nullptr, sdk = nullptr;
    if (b.heldAds) held = &kit.AddComponent<HeldAds>();
    else if (b.realAds) AddRealAds(kit);
    else ads = &kit.AddComponent<ScriptedAds>();
    analytics = &kit.AddComponent<RecordingAnalytics>();
  }

  void Seconds(double s) { Frames(int(s * 60 + 0.5)); }
  static bool Shown(const Ref<Entity>& e) { return e && e->activeInHierarchy(); }
  static bool Shown(const Ref<Image>& i) { return i && i->entity().activeInHierarchy(); }
  static std::string TextOf(const Ref<Text>& label) { return label ? label->text : "(none)"; }
  size_t LinesWith(const std::string& fragment) const {
    size_t n = 0;
    for (const LogLine& l : engine_->log().Lines()) n += l.text.find(fragment) != std::string::npos;
    return n;
  }
  /// The analytics custom events, as "custom KEY AMOUNT".
  std::vector<std::string> CustomEvents() const {
    std::vector<std::string> out;
    for (const std::string& e : analytics->events)
      if (e.starts_with("custom ")) out.push_back(e);
    return out;
  }
  /// Diamonds whose flight is under way.
  int Flying() const {
    int n = 0;
    for (Component* c : engine_->world().FindAllOfType(TypeOf<FlyDiamond>(), false))
      n += c->RunningRoutineCount() > 0;
    return n;
  }

  TestLevel t;
  RVPopupCanvas* offers = nullptr;
  RVPopupSetting* speed = nullptr;
  RVPopupSetting* gold = nullptr;
  RVPopupSetting* diamond = nullptr;
  ScriptedAds* ads = nullptr;
  HeldAds* held = nullptr;
  AdsManager* adService = nullptr;  // with realAds
  FakeAdSdk* sdk = nullptr;         // with realAds
  RecordingAnalytics* analytics = nullptr;

 private:
  void AddRealAds(Entity& kit) {
    auto s = std::make_unique<FakeAdSdk>();
    sdk = s.get();
    engine_->Add<AdMediation>(std::move(s));
    VelmManager::instance->velmConfig->DesktopRewarded = "unit";
    adService = &kit.AddComponent<AdsManager>();
    sdk->FinishInit();
    sdk->ready = true;
  }

  RVPopupSetting& Offer(Entity& panel, const char* name, const OfferValues& v) {
    Entity& root = world().CreateEntity(name, &panel);
    auto& s = root.AddComponent<RVPopupSetting>();
    s.popupChance = v.popupChance;
    s.cooldown = v.cooldown;
    s.popupTimer = v.popupTimer;
    s.radialFillTimerShowThreashold = v.threshold;
    s.effectAmount = v.effectAmount;
    s.effectDuration = v.effectDuration;
    s.content = &world().CreateEntity("Content", &root);
    s.fill = &world().CreateEntity("Fill", s.content.get()).AddComponent<Image>();
    s.effectAmountText = &world().CreateEntity("Amount", s.content.get()).AddComponent<Text>();
    s.durationText = &world().CreateEntity("Duration", s.content.get()).AddComponent<Text>();
    return s;
  }

  void AddOffers(const BoostLevel& b) {
    Entity& panel = world().CreateEntity("Offers");
    offers = &panel.AddComponent<RVPopupCanvas>();
    Entity& running = world().CreateEntity("Running", &panel);
    running.SetActive(false);
    offers->durationContent = &running;
    offers->goldDurationContent = &world().CreateEntity("Gold", &running);
    offers->speedDurationContent = &world().CreateEntity("Speed", &running);
    offers->goldDurationContent->SetActive(false);
    offers->speedDurationContent->SetActive(false);
    offers->durationFill = &world().CreateEntity("Fill", &running).AddComponent<Image>();
    offers->durationText = &world().CreateEntity("Seconds", &running).AddComponent<Text>();
    speed = &Offer(panel, "SpeedOffer", b.speed);
    gold = &Offer(panel, "GoldOffer", b.gold);
    diamond = &Offer(panel, "DiamondOffer", b.diamond);
    offers->speedUpSettings = speed;
    offers->goldSettings = gold;
    offers->diamondSettings = diamond;
    Entity& icon = world().CreateTemplateEntity("OfferDiamond");
    icon.AddComponent<FlyDiamond>();
    offers->diamondIconTemplate = &icon;
    Entity& from = world().CreateEntity("DiamondStart", &panel);
    from.transform().SetPosition(Vec3(500, 500, 0));
    offers->diamondSpawnPoint = &from;
    offers->diamondSpawnDelay = b.diamondSpawnDelay;
    setupRoots_.push_back(&panel);
  }
};

}  // namespace mf::test
