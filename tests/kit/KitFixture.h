// The kit root as the boot scene holds it, with the analytics, attribution and language
// managers, on recording stand-ins for the analytics and attribution SDKs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/AnalyticsManager.h"
#include "kit/AttributionAdapter.h"
#include "kit/I18nManager.h"
#include "kit/MmpManager.h"
#include "tests/game/GameFixture.h"
#include "tests/kit/KitDoubles.h"

namespace mf::test {

/// The managers of one kit root made by KitTest::MakeFullKit.
struct TestKit {
  VelmManager* root = nullptr;
  AnalyticsManager* analytics = nullptr;
  MmpManager* mmp = nullptr;
  VelmDataManager* data = nullptr;
  I18nManager* i18n = nullptr;
};

class KitTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    InstallSdks();
  }
  /// A quit and relaunch on the same data folder, with fresh SDK stand-ins.
  void Relaunch(std::filesystem::path assets = {}) {
    Start(true, std::move(assets));
    InstallSdks();
  }
  void InstallSdks() {
    auto analytics = std::make_unique<RecordingAnalyticsSdk>();
    auto attribution = std::make_unique<RecordingAttributionSdk>();
    analyticsSdk = analytics.get();
    attributionSdk = attribution.get();
    engine_->Add<AnalyticsService>(std::move(analytics));
    engine_->Add<AttributionService>(std::move(attribution));
  }

  /// The root with every analytics manager; `config` may change the kit settings first.
  TestKit MakeFullKit(const std::function<void(VelmConfig&)>& config = {}) {
    auto& cfg = Own<VelmConfig>();
    cfg.ABVersion = 3;
    cfg.ABSamples = {"UpgradeTier"};
    cfg.gameVelmId = "mergefront";
    cfg.useAttribution = true;
    if (config) config(cfg);
    world().BeginBuild();
    Entity& e = world().CreateEntity("VelmManager");
    TestKit k;
    k.root = &e.AddComponent<VelmManager>();
    k.root->velmConfig = &cfg;
    k.data = &e.AddComponent<VelmDataManager>();
    e.AddComponent<ABTestingManager>();
    k.analytics = &e.AddComponent<AnalyticsManager>();
    k.i18n = &e.AddComponent<I18nManager>();
    k.mmp = &e.AddComponent<MmpManager>();
    Entity& adapterEntity = world().CreateEntity("Attribution", &e);
    adapterEntity.SetActive(false);
    auto& adapter = adapterEntity.AddComponent<AttributionAdapter>();
    adapter.devKey = "key";
    adapter.appId = "app";
    k.mmp->adapters = {&adapter};
    world().EndBuild({&e});
    return k;
  }

  /// Kept log lines that contain `fragment`.
  size_t LinesWith(std::string_view fragment) {
    size_t n = 0;
    for (const auto& line : log().Lines()) n += line.text.find(fragment) != std::string::npos;
    return n;
  }

  RecordingAnalyticsSdk* analyticsSdk = nullptr;
  RecordingAttributionSdk* attributionSdk = nullptr;
};

}  // namespace mf::test
