// An engine on a temp data folder with the house-ad simulator, every ad event written
// down as a short line ("displayed unit", "loadFailed unit 204").
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/HouseAdPanel.h"
#include "platform/ads/HouseAdSimulator.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "tests/support/EngineFixture.h"

namespace mf::test {

class AdsTest : public EngineTest {
 protected:
  static constexpr const char* kUnit = "rewarded-main";

  void SetUp() override {
    EngineTest::SetUp();
    ads_ = HouseAdSimulator::Find();
    ASSERT_NE(ads_, nullptr);
    Listen();
  }
  /// Replaces the engine's simulator with one of other settings.
  void UseSettings(const HouseAdSettings& settings) {
    ads_ = &static_cast<HouseAdSimulator&>(
        engine_->Add<AdMediation>(std::make_unique<HouseAdSimulator>(*engine_, settings)));
    Listen();
  }

  void Listen() {
    events_.clear();
    auto& a = *ads_;
    a.onSdkInitialized.Add([this](const AdSdkConfiguration& c) { events_.push_back("initialised " + c.countryCode); });
    a.onRewardedLoaded.Add([this](const std::string& u, const AdInfo&) { events_.push_back("loaded " + u); });
    a.onRewardedLoadFailed.Add([this](const std::string& u, const AdError& e) {
      events_.push_back("loadFailed " + u + " " + std::to_string(e.code));
    });
    a.onRewardedDisplayed.Add([this](const std::string& u, const AdInfo&) { events_.push_back("displayed " + u); });
    a.onRewardedDisplayFailed.Add([this](const std::string& u, const AdError& e, const AdInfo&) {
      events_.push_back("displayFailed " + u + " " + std::to_string(e.code));
    });
    a.onRewardedClicked.Add([this](const std::string& u, const AdInfo&) { events_.push_back("clicked " + u); });
    a.onRewardedReceivedReward.Add([this](const std::string& u, const AdReward& r, const AdInfo&) {
      events_.push_back("reward " + u);
      rewards_.push_back(r);
    });
    a.onRewardedHidden.Add([this](const std::string& u, const AdInfo&) { events_.push_back("hidden " + u); });
    a.onRewardedRevenuePaid.Add([this](const std::string& u, const AdInfo& i) {
      events_.push_back("revenue " + u);
      impressions_.push_back(i);
    });
  }

  /// The first word of every event line: the kind of event.
  [[nodiscard]] std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    for (const std::string& e : events_) out.push_back(e.substr(0, e.find(' ')));
    return out;
  }
  /// Frames until `seconds` of real time have passed (60 a second).
  void Seconds(double seconds) { Frames(int(seconds * 60 + 0.5)); }

  /// Initialises the SDK and loads one ad for kUnit; the event list starts empty after.
  void StartAndLoad() {
    ads_->Initialize(AdSdkSettings{"test-key"});
    Seconds(ads_->settings().initDelay);
    ads_->LoadRewarded(kUnit);
    Seconds(ads_->settings().loadDelay);
    Frames(1);
    ASSERT_TRUE(ads_->IsRewardedReady(kUnit));
    events_.clear();
  }

  [[nodiscard]] bool OverlayExists() const { return engine_->world().Find(HouseAdPanel::kEntityName) != nullptr; }

  HouseAdSimulator* ads_ = nullptr;
  std::vector<std::string> events_;
  std::vector<AdInfo> impressions_;
  std::vector<AdReward> rewards_;
};

}  // namespace mf::test
