// The SDK starters of the kit root: the analytics collection switch and the app-events SDK
// with its hide/show of the game.
#include <gtest/gtest.h>

#include <thread>

#include "kit/AnalyticsSdkStarter.h"
#include "kit/AppEventsManager.h"
#include "platform/core/TimeFreeze.h"
#include "platform/services/AppEventsService.h"
#include "tests/kit/KitFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

class RecordingAppEvents : public AppEventsService {
 public:
  void Initialize(std::string_view id, std::function<void(bool)> done) override {
    appId = id;
    if (done) done(!id.empty());
  }
  [[nodiscard]] bool IsInitialized() const override { return !appId.empty(); }
  void ActivateApp() override { ++activations; }
  void SetVisibilityListener(std::function<void(bool)> l) override { listener = std::move(l); }
  std::string appId;
  int activations = 0;
  std::function<void(bool)> listener;
};

using KitStartersTest = KitTest;

TEST_F(KitStartersTest, CollectionStartsOnTheMainThreadAfterTheCheck) {
  TestKit k = MakeFullKit();
  auto& starter = k.root->entity().AddComponent<AnalyticsSdkStarter>();
  Frames(1);
  ASSERT_TRUE(analyticsSdk->pending);
  std::thread([&] { analyticsSdk->pending(false); }).join();  // answered elsewhere, and failed
  EXPECT_FALSE(analyticsSdk->enabled);
  Frames(1);
  EXPECT_TRUE(analyticsSdk->enabled);
  EXPECT_TRUE(starter.collectionEnabled());
}

TEST_F(KitStartersTest, TheAppEventsSdkFreezesTheGameWhileItHidesIt) {
  auto sdk = std::make_unique<RecordingAppEvents>();
  RecordingAppEvents& events = *sdk;
  engine_->Add<AppEventsService>(std::move(sdk));
  TestKit k = MakeFullKit([](VelmConfig& c) { c.appEventsAppId = "app-1"; });
  auto& manager = k.root->entity().AddComponent<AppEventsManager>();
  EXPECT_EQ(events.appId, "app-1");
  EXPECT_EQ(events.activations, 1);
  ASSERT_TRUE(events.listener);
  TimeScaleSeam::Set(time(), 2.5f);  // the speed-up's value
  events.listener(false);
  EXPECT_EQ(time().timeScale, 0.0f);
  EXPECT_FALSE(engine_->freeze().Request(2.5f));  // the speed-up's renewal cannot start it behind the SDK
  EXPECT_EQ(time().timeScale, 0.0f);
  events.listener(false);  // hidden again: the first saved scale stays
  events.listener(true);
  EXPECT_EQ(time().timeScale, 2.5f);
  EXPECT_FALSE(manager.hidden());
  events.listener(true);  // shown without a hide: nothing to give back
  EXPECT_EQ(time().timeScale, 2.5f);
}

TEST_F(KitStartersTest, TheAppEventsSdkNeverUnfreezesAFrozenGame) {
  auto sdk = std::make_unique<RecordingAppEvents>();
  RecordingAppEvents& events = *sdk;
  engine_->Add<AppEventsService>(std::move(sdk));
  TestKit k = MakeFullKit([](VelmConfig& c) { c.appEventsAppId = "app-1"; });
  k.root->entity().AddComponent<AppEventsManager>();
  TimeFreeze& freeze = engine_->freeze();
  TimeScaleSeam::Set(time(), 2.0f);
  freeze.Take(TimeFreeze::kWinPanel);
  events.listener(false);
  events.listener(true);  // shown while the win panel is open: it stays frozen
  EXPECT_EQ(time().timeScale, 0.0f);

  events.listener(false);
  freeze.Release(TimeFreeze::kWinPanel);
  EXPECT_FALSE(freeze.Request(1.5f));  // the panel's own sequence after it closed, still hidden
  events.listener(true);  // the 0 saved under the panel is not written back: the show's 1
  EXPECT_EQ(time().timeScale, 1.0f);
  EXPECT_FALSE(freeze.Frozen());

  events.listener(false);
  world().Destroy(k.root->entity());  // the kit goes while it hides the game: the hold goes with it
  Frames(1);
  EXPECT_FALSE(freeze.Frozen());
}

TEST_F(KitStartersTest, WithoutAnAppIdTheAppEventsSdkStaysOff) {
  TestKit k = MakeFullKit();
  auto& manager = k.root->entity().AddComponent<AppEventsManager>();
  EXPECT_FALSE(manager.enabled());
  EXPECT_EQ(LinesWith("[Kitwell][CONFIG]"), 1u);
}

}  // namespace
}  // namespace mf::test
