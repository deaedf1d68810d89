/*
 * Opens the consent form and the mediation debugger through the simulator and works them as a
 * player would, by finding buttons at their entity paths and clicking them. Outcomes are read back
 * from the caller's callback, the SDK configuration and the panel's lines. Closing is checked a
 * frame after the click, when the panel's entity has left the world.
 */
#include <gmock/gmock.h>

#include "platform/ads/ConsentFormPanel.h"
#include "platform/ads/MediationDebuggerPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/platform/ads/AdsFixture.h"

namespace mf::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Gives null both for a missing path and for an entity without a Button, so one assertion covers
// either.
Button* ButtonAt(World& world, const char* path) {
  Entity* e = world.Find(path);
  return e ? e->GetComponent<Button>() : nullptr;
}

TEST_F(AdsTest, TheConsentFormRecordsTheAnswerAndTellsTheCaller) {
  HouseAdSettings gdpr;
  gdpr.countryCode = "DE";
  gdpr.consentGeography = ConsentGeography::Gdpr;
  // This swaps the simulator and moves ads_ to the new one, so it has to come before Initialize.
  UseSettings(gdpr);
  ads_->Initialize(AdSdkSettings{"key"});
  Seconds(ads_->settings().initDelay);
  ASSERT_EQ(ads_->configuration().consentGeography, ConsentGeography::Gdpr);
  EXPECT_EQ(ads_->configuration().consentFlowState, ConsentFlowState::Required);

  std::vector<bool> answers;
  ads_->ShowConsentForm([&](bool given) { answers.push_back(given); });
  // This call brings no callback, and the first caller's must survive it: the answer below still
  // arrives, and only once.
  ads_->ShowConsentForm();  // asking again while it is open keeps the one form
  Frames(30);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(engine_->world().FindAll<ConsentFormPanel>().size(), 1u);

  Button* accept = ButtonAt(engine_->world(), "AdConsentForm/Dialog/Accept");
  ASSERT_NE(accept, nullptr);
  accept->Click();
  Frames(1);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(ads_->configuration().hasUserConsent);
  EXPECT_EQ(ads_->configuration().consentFlowState, ConsentFlowState::Completed);
  EXPECT_EQ(engine_->world().Find(ConsentFormPanel::kEntityName), nullptr);
}

TEST_F(AdsTest, AConsentFormDestroyedFromOutsideAnswersNo) {
  std::vector<bool> answers;
  ads_->ShowConsentForm([&](bool given) { answers.push_back(given); });
  // Nobody has pressed a button here, but the caller is still owed an answer, and without consent
  // that answer is no.
  engine_->world().Destroy(ads_->consentForm()->entity());
  Frames(2);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(ads_->configuration().hasUserConsent);
}

TEST_F(AdsTest, TheDebuggerListsTheNetworkAndFollowsTheAdUnitStates) {
  ads_->Initialize(AdSdkSettings{"key"});
  Seconds(ads_->settings().initDelay);
  ads_->ShowMediationDebugger();
  MediationDebuggerPanel* panel = ads_->debugger();
  ASSERT_NE(panel, nullptr);
  EXPECT_THAT(panel->lines(), Contains(HasSubstr("HouseAds")));
  // A placeholder that stands in until the first load request and must vanish once a unit is
  // listed.
  EXPECT_THAT(panel->lines(), Contains("No ad units requested yet"));

  ads_->LoadRewarded(kUnit);
  // The panel picks up the new state on its own within a frame; it is not reopened.
  Frames(1);
  EXPECT_THAT(panel->lines(), Contains("REWARDED rewarded-main: loading"));
  Seconds(ads_->settings().loadDelay);
  EXPECT_THAT(panel->lines(), Contains("REWARDED rewarded-main: ready"));
  EXPECT_THAT(panel->lines(), ::testing::Not(Contains("No ad units requested yet")));
  // Checks the text drawn on screen too, since lines() alone would not show that the rows follow.
  EXPECT_EQ(engine_->world().Find("MediationDebugger/Body/Line4")->GetComponent<Text>()->text,
            "REWARDED rewarded-main: ready");

  ButtonAt(engine_->world(), "MediationDebugger/Body/Close")->Click();
  Frames(1);
  EXPECT_EQ(ads_->debugger(), nullptr);
  EXPECT_EQ(engine_->world().Find(MediationDebuggerPanel::kEntityName), nullptr);
}

}  // namespace
}  // namespace mf::test
