// The shipped balance: the autoplayer wins all ten levels in one run from a fresh store, each
// taking longer than the one before. Two game hours of play: seconds in the optimised build,
// minutes under the sanitizers, so this program is built only without them.
// MF_BALANCE_ASSETS points it at another copy of the designer data (to try a retune).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/Autoplayer.h"
#include "app/Session.h"
#include "game/core/SaveManager.h"
#include "kit/ABTestingManager.h"
#include "kit/VelmManager.h"
#include "platform/core/World.h"

namespace mf::test {
namespace {

namespace fs = std::filesystem;

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mf-balance-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    const char* assets = std::getenv("MF_BALANCE_ASSETS");
    fs::copy(assets && *assets ? fs::path(assets) : fs::path(MF_SOURCE_DIR) / "assets", dir_ / "assets",
             fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  SessionOptions Options(uint64_t seed) const {
    SessionOptions options;
    options.dataDir = dir_ / "data";
    options.assetsDir = dir_ / "assets";
    options.seed = seed;
    options.echoLog = false;
    return options;
  }
  fs::path dir_;
};

// The shipped balance, for each A/B sample a first start can draw: one run from a fresh store
// wins Level001 to Level010 in order, every level within 30 game minutes and longer than the
// level before it, then leads back to the first.
struct Sample {
  uint64_t seed;
  const char* name;  // the sample that seed draws
};
void PrintTo(const Sample& s, std::ostream* os) { *os << "seed " << s.seed << " (" << s.name << ")"; }

class TenLevelsTest : public AutoplayTest, public ::testing::WithParamInterface<Sample> {};

TEST_P(TenLevelsTest, WinsTheTenLevelsInOneRunEachLongerThanTheOneBefore) {
  constexpr int kLevels = 10;
  Session session(Options(GetParam().seed));
  ASSERT_TRUE(session.Start());
  ASSERT_TRUE(VelmManager::instance && VelmManager::instance->abTestingManager);
  EXPECT_NE(VelmManager::instance->abTestingManager->GetPlayerSample().find(GetParam().name), std::string::npos)
      << VelmManager::instance->abTestingManager->GetPlayerSample();
  AutoplayOptions play;
  play.levels = kLevels;
  play.maxGameSecondsPerLevel = 1800;
  Autoplayer player(session, play);
  std::ostringstream out;
  ASSERT_TRUE(player.Run(out)) << out.str();
  ASSERT_EQ(player.levels().size(), size_t(kLevels)) << out.str();
  for (int i = 0; i < kLevels; ++i) {
    const AutoplayLevel& l = player.levels()[i];
    char scene[16];
    std::snprintf(scene, sizeof scene, "Level%03d", i + 1);
    EXPECT_EQ(l.scene, scene);
    EXPECT_EQ(l.stage, i + 1) << scene;
    EXPECT_TRUE(l.won) << scene;
    if (i > 0) {
      EXPECT_GT(l.gameSeconds, player.levels()[i - 1].gameSeconds) << scene << "\n" << out.str();
    }
  }
  EXPECT_EQ(session.engine().world().sceneName(), "Level001");
  EXPECT_EQ(SaveManager::CurrentLevel(), kLevels + 1);
}

INSTANTIATE_TEST_SUITE_P(Samples, TenLevelsTest,
                         ::testing::Values(Sample{7, "UpgradeTier"}, Sample{1, "control"}),
                         [](const ::testing::TestParamInfo<Sample>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mf::test
