// The level's own sounds on the shipped first level: a summon, and gold gains merged into one
// sound while they come closer together than the gap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/economy/GoldCanvas.h"
#include "game/economy/UpgradeCanvas.h"
#include "game/core/SaveManager.h"
#include "platform/scene/AudioSystem.h"
#include "tests/game/GameFixture.h"

namespace mf::test {
namespace {

class SoundCuesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Start(true, MF_SOURCE_DIR "/assets");
    ASSERT_TRUE(world().LoadSceneNow("Level001"));
    Frames(2);
    Heard();
  }
  std::vector<std::string> Heard() {
    std::vector<std::string> clips;
    for (const PlayedSound& s : engine_->Find<AudioSystem>()->TakePlayed()) clips.push_back(s.clip);
    return clips;
  }
};

TEST_F(SoundCuesTest, ASummonSoundsOverTheUpgradeSound) {
  ASSERT_TRUE(UpgradeCanvas::instance);
  SaveManager::SetGold(1000);
  UpgradeCanvas::instance->UpgradePlayer();
  EXPECT_EQ(Heard(), (std::vector<std::string>{"upgrade", "summon"}));
}

TEST_F(SoundCuesTest, GoldGainsCloserThanTheGapGiveOneSound) {
  ASSERT_TRUE(GoldCanvas::instance);
  GoldCanvas& gold = *GoldCanvas::instance;
  gold.AddGold(5);
  gold.AddGold(5);  // the same frame: one sound
  EXPECT_EQ(Heard(), (std::vector<std::string>{"coin"}));
  Frames(2);  // 1/30 s of real time: still within the gap
  gold.AddGold(5);
  EXPECT_TRUE(Heard().empty());
  Frames(4);  // 0.1 s after the first
  gold.AddGold(5);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"coin"}));
  gold.AddGold(0);
  EXPECT_TRUE(Heard().empty());
}

TEST_F(SoundCuesTest, TheSoundSwitchSilencesThem) {
  SaveManager::SetSoundDisabled(1);
  ASSERT_TRUE(world().LoadSceneNow("Level001"));
  Frames(2);
  Heard();
  GoldCanvas::instance->AddGold(5);
  SaveManager::SetGold(1000);
  UpgradeCanvas::instance->UpgradePlayer();
  EXPECT_TRUE(Heard().empty());
}

}  // namespace
}  // namespace mf::test
