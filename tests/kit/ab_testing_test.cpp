// The A/B sample: drawn once per install with equal shares, trimmed, versioned, and forced
// only in test builds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kit/ABTestingManager.h"
#include "kit/ADataManager.h"
#include "platform/numbers/Random.h"
#include "tests/game/GameFixture.h"

namespace mf::test {
namespace {

class ABTestingTest : public GameTest {
 protected:
  ABTestingManager& Sampler() { return *VelmManager::instance->abTestingManager; }
  std::string Stored() { return store().GetString("VELM_PLAYER_SAMPLE1", "<none>"); }
};

struct DrawCase {
  float r;
  const char* stored;
  bool upgradeTier;
  bool control;
};

TEST_F(ABTestingTest, DrawPicksTheFirstShareBelowR) {
  // Two samples (control, UpgradeTier): thresholds 0.5 and 1.0; r = 1.0 reaches the last one.
  const DrawCase cases[] = {
      {0.0f, "3-control", false, true},      {0.4f, "3-control", false, true},
      {0.5f, "3-UpgradeTier", true, false},  {0.6f, "3-UpgradeTier", true, false},
      {1.0f, "", false, false},
  };
  // The comparison with a threshold is strict: 0.4 is under 0.5 and gives control, 0.5 is not and
  // moves on to UpgradeTier, and 1.0 is under neither, so the empty sample is stored and neither
  // name matches. DeleteAll is needed in the loop because a stored sample would stop the next
  // draw.
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.r);
    store().DeleteAll();
    MakeKit(3, {"UpgradeTier"});
    Sampler().GenerateSample(c.r);
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_EQ(Sampler().GetPlayerSample(), c.stored);
    EXPECT_EQ(Sampler().IsPlayerSample("UpgradeTier"), c.upgradeTier);
    EXPECT_EQ(Sampler().IsPlayerSample("control"), c.control);
    world().Clear();
  }
}

TEST_F(ABTestingTest, ThreeSamplesShareInThirds) {
  MakeKit(5, {"A", "B"});
  // Control comes first, ahead of the configured names; this order decides which range of r
  // belongs to which sample.
  EXPECT_EQ(Sampler().GetABSamples(), (std::vector<std::string>{"5-control", "5-A", "5-B"}));
  EXPECT_FLOAT_EQ(Sampler().GetABPercent(), 1.0f / 3.0f);
  // The shares end at about 0.333, 0.667 and 1.0, so 0.7 passes the first two and lands on B.
  Sampler().GenerateSample(0.7f);
  EXPECT_EQ(Stored(), "5-B");
}

TEST_F(ABTestingTest, SampleNamesAreTrimmed) {
  MakeKit(3, {"  UpgradeTier \t"});
  EXPECT_EQ(Sampler().ConvertSample(" UpgradeTier "), "3-UpgradeTier");
  // With true as second argument the name is trimmed but gets no version prefix.
  EXPECT_EQ(Sampler().ConvertSample(" UpgradeTier ", true), "UpgradeTier");
  Sampler().GenerateSample(0.6f);
  EXPECT_EQ(Stored(), "3-UpgradeTier");
  EXPECT_TRUE(Sampler().IsPlayerSample("UpgradeTier"));
}

TEST_F(ABTestingTest, AStoredSampleIsNeverDrawnAgainAndKeepsItsVersion) {
  store().SetString("VELM_PLAYER_SAMPLE1", "2-UpgradeTier");
  MakeKit(3, {"UpgradeTier"});
  // A fresh draw with 0.6 would store 3-UpgradeTier, so the unchanged value shows that the stored
  // sample stopped it.
  Sampler().GenerateSample(0.6f);
  EXPECT_EQ(Stored(), "2-UpgradeTier");
  EXPECT_FALSE(Sampler().IsPlayerSample("UpgradeTier"));
  EXPECT_FALSE(Sampler().IsPlayerSample("control"));
  EXPECT_FALSE(Sampler().IsPlayerSampleContains("UpgradeTier"));  // another version
}

TEST_F(ABTestingTest, NoConfiguredSamplesGiveTheEmptySample) {
  MakeKit(3, {});
  EXPECT_TRUE(Sampler().GetABSamples().empty());
  EXPECT_EQ(Sampler().GetPlayerSample(), "");
  EXPECT_EQ(Stored(), "");
  EXPECT_FALSE(Sampler().IsPlayerSample("UpgradeTier"));
  EXPECT_FALSE(Sampler().IsPlayerSample("control"));
}

TEST_F(ABTestingTest, TheDrawTakesARandomNumberOnlyWhenNoSampleIsStored) {
  Random stream(kSeed);  // the engine's own stream, replayed
  const float first = stream.Value();
  const float second = stream.Value();
  // Repeats the two thresholds on the replayed number, so the test does not depend on which value
  // kSeed gives.
  const char* drawn = first < 0.5f ? "3-control" : first < 1.0f ? "3-UpgradeTier" : "";
  struct Case {
    const char* stored;  // null: a fresh install
    const char* sample;
    float nextNumber;    // what the engine's stream gives after the sample was read
  };
  for (const Case& c : {Case{nullptr, drawn, second}, Case{"2-UpgradeTier", "2-UpgradeTier", first}}) {
    SCOPED_TRACE(c.sample);
    // Puts the engine's stream back at its beginning; otherwise the second case could not expect
    // the first number.
    Start();
    store().DeleteAll();
    if (c.stored) store().SetString("VELM_PLAYER_SAMPLE1", c.stored);
    MakeKit(3, {"UpgradeTier"});
    EXPECT_EQ(Sampler().GetPlayerSample(), c.sample);
    EXPECT_EQ(Stored(), c.sample);
    // A fresh install has used up the first number, so the second comes next; with a stored sample
    // the first is still there.
    EXPECT_EQ(engine_->random().Value(), c.nextNumber);
  }
}

TEST_F(ABTestingTest, AnswersAreFixedForTheLifeOfTheComponent) {
  MakeKit(3, {"UpgradeTier"});
  Sampler().GenerateSample(0.6f);
  EXPECT_TRUE(Sampler().IsPlayerSample("UpgradeTier"));
  // Changes the store after the sample was read: the sampler must go on answering from the value
  // it holds.
  store().SetString("VELM_PLAYER_SAMPLE1", "3-control");
  EXPECT_TRUE(Sampler().IsPlayerSample("UpgradeTier"));
  EXPECT_TRUE(Sampler().IsPlayerSampleContains("Tier"));
}

struct ForcedCase {
  bool testBuild;
  bool upgradeTier;
};

TEST_F(ABTestingTest, ForcedSampleOnlyInTestBuilds) {
  for (const ForcedCase c : {ForcedCase{true, true}, ForcedCase{false, false}}) {
    SCOPED_TRACE(c.testBuild);
    Start(c.testBuild);
    store().SetString("VELM_PLAYER_SAMPLE1", "3-control");
    // The third argument forces UpgradeTier against a stored 3-control, so the answer tells which
    // of the two the build listens to.
    MakeKit(3, {"UpgradeTier"}, "UpgradeTier");
    EXPECT_EQ(Sampler().IsPlayerSample("UpgradeTier"), c.upgradeTier);
    EXPECT_EQ(Stored(), "3-control");  // the forced sample is never stored
  }
}

TEST_F(ABTestingTest, DebugLogShowsTheSampleOnTheFirstFrame) {
  store().SetString("VELM_PLAYER_SAMPLE1", "3-UpgradeTier");
  MakeKit(3, {"UpgradeTier"}, "", true);
  Frames(1);
  EXPECT_EQ(log().Count("[AB Testing] : 3-UpgradeTier"), 1u);
}

TEST_F(ABTestingTest, KitKeysCarryTheVersionDigit) {
  MakeKit();
  EXPECT_EQ(ADataManager::GetKey("VELM_PLAYER_SAMPLE"), "VELM_PLAYER_SAMPLE1");
  store().SetInt("FLAG1", 2);
  EXPECT_FALSE(ADataManager::GetBool("FLAG"));  // true only for exactly 1
  ADataManager::SetBool("FLAG", true);
  EXPECT_EQ(store().GetInt("FLAG1"), 1);
  // A missing record and, further down, one that does not parse both read as an empty object, so
  // callers get no exception.
  EXPECT_EQ(ADataManager::GetObject("RECORD"), nlohmann::json::object());
  ADataManager::SetObject("RECORD", {{"a", 1}});
  EXPECT_EQ(store().GetString("RECORD1"), R"({"a":1})");
  store().SetString("RECORD1", "{broken");
  EXPECT_EQ(ADataManager::GetObject("RECORD"), nlohmann::json::object());
}

}  // namespace
}  // namespace mf::test
