// The autoplayer wins a level from a fresh store, headless and within a bounded game time,
// on the game's own designer data with the battlefield placed in the shared level template.
// The ten-level run is tests/balance, on the optimised build.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Autoplayer.h"
#include "app/Session.h"
#include "game/core/SaveManager.h"
#include "kit/ABTestingManager.h"
#include "kit/VelmManager.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/core/World.h"

namespace mf::test {
namespace {

namespace fs = std::filesystem;

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mf-autoplay-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::copy(fs::path(MF_SOURCE_DIR) / "assets", dir_ / "assets", fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  SessionOptions Options(uint64_t seed = 7) const {  // 7: the seed of the README's table
    SessionOptions options;
    options.dataDir = dir_ / "data";
    options.assetsDir = dir_ / "assets";
    options.seed = seed;
    options.echoLog = false;
    return options;
  }
  fs::path dir_;
};

TEST_F(AutoplayTest, WinsLevel001FromAFreshStore) {
  Session session(Options());
  ASSERT_TRUE(session.Start());
  AutoplayOptions play;
  play.levels = 1;
  play.maxGameSecondsPerLevel = 1800;
  Autoplayer player(session, play);
  std::ostringstream out;
  EXPECT_TRUE(player.Run(out)) << out.str();
  ASSERT_EQ(player.levels().size(), 1u);
  const AutoplayLevel& l = player.levels()[0];
  EXPECT_EQ(l.scene, "Level001");
  EXPECT_TRUE(l.won);
  EXPECT_GT(l.kills, 0);
  EXPECT_GT(l.goldEarned, 0);
  EXPECT_GT(l.merges, 0);
  EXPECT_EQ(session.engine().world().sceneName(), "Level002");
  EXPECT_EQ(SaveManager::CurrentLevel(), 2);
  EXPECT_NE(out.str().find("autoplay: level=Level001 stage=1 won=yes"), std::string::npos) << out.str();
  // Every line of a whole level says what it is about: no bare numbers.
  for (const LogLine& line : session.engine().log().Lines()) {
    EXPECT_NE(line.text.find_first_not_of("0123456789.-+ "), std::string::npos) << "[" << line.text << "]";
  }
}

}  // namespace
}  // namespace mf::test
