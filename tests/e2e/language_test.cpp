// The texts the panels write at run time (levels, locks, maximum) follow the current language
// through the real program: a store in French on the second level, then the kit's language
// tap, with every panel already on screen written again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/DriverProcess.h"
#include "tests/support/TempDir.h"

namespace mf::test {
namespace {

using nlohmann::json;

class LanguageEndToEndTest : public ::testing::Test {
 protected:
  void TearDown() override { d_.reset(); }
  void Launch() {
    d_ = std::make_unique<DriverProcess>(std::vector<std::string>{"drive", "--data-dir", dir_.Path().string(), "--seed", "3"});
    ASSERT_TRUE(d_->running());
    Ok({{"op", "frames"}, {"n", 2}});
  }
  json Ok(const json& cmd) { return d_->AskOk(cmd); }
  std::string Get(const std::string& component, const std::string& field) {
    return Ok({{"op", "get"}, {"component", component}, {"field", field}})["value"].get<std::string>();
  }
  void Call(const char* component, const char* method) {
    Ok({{"op", "call"}, {"component", component}, {"method", method}});
    Ok({{"op", "frames"}, {"n", 1}});
  }

  TempDir dir_;
  std::unique_ptr<DriverProcess> d_;
};

TEST_F(LanguageEndToEndTest, RunTimeTextsFollowTheLanguage) {
  Launch();
  Ok({{"op", "setpref"}, {"key", "CurrentLevel"}, {"type", "int"}, {"value", 2}});
  Ok({{"op", "setpref"}, {"key", "LevelToLoad"}, {"type", "string"}, {"value", "Level002"}});
  Ok({{"op", "setpref"}, {"key", "LANGUAGE1"}, {"type", "string"}, {"value", "FR"}});
  ASSERT_EQ(d_->Finish(), 0);
  Launch();
  Call("BaseUpgradeCanvas", "OpenContent");
  struct Row {
    const char* component;
    const char* field;
    std::vector<std::string> byLanguage;  // FR, then after each tap: DE, EN, ES (the tables' order)
  };
  const Row rows[] = {
      {"BaseUpgradeCanvas", "gemEnemyRateUpgradeSettings.lockedText.text",
       {"Atteignez l'étape 3 pour débloquer.", "Erreiche Stufe 3 zum Freischalten.", "Reach Stage 3 to Unlock.",
        "Alcanza la etapa 3 para desbloquear."}},
      {"BaseUpgradeCanvas", "incomeUpgradeSettings.levelText.text", {"Niv. 1", "St. 1", "Lv 1", "Nv. 1"}},
      {"UpgradeCanvas", "baseUpgradeSetting.levelDisplay.text", {"Niv.1", "St.1", "Lv.1", "Nv.1"}},
  };
  ASSERT_EQ(Ok({{"op", "get"}, {"component", "I18nManager"}, {"field", "language"}})["value"], "FR");
  for (size_t step = 0; step < 4; ++step) {
    SCOPED_TRACE("language step " + std::to_string(step));
    for (const Row& r : rows) EXPECT_EQ(Get(r.component, r.field), r.byLanguage[step]) << r.field;
    Call("I18nManager", "NextLanguages");
  }
}

}  // namespace
}  // namespace mf::test
