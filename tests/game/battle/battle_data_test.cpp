// `mergefront check` refuses battle data that would break at run time, naming the file and
// the JSON path: empty enemy and wave lists, intervals that never wait, agents that stop short
// of their reach distance, gaps the first-generation spawner would fall into.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/TempDir.h"

namespace mf::test {
namespace {

// A valid wave kind and what it needs; each case adds one broken file.
const std::map<std::string, std::string> kBase = {
    {"config/Values.json", R"({"type": "BaseUpgradeValuesObj", "incomeValues": [1], "baseUnitValues": ["Lv 1"],
      "clockPowerValues": [1.0], "gemEnemyRateValues": [0.0], "enemyRateUpValues": [0.0, 0.5],
      "eliteEnemyGemValues": [0.0]})"},
    {"config/Values2.json", R"({"type": "BaseUpgradeValuesObj", "incomeValues": [1], "baseUnitValues": ["Lv 1"],
      "clockPowerValues": [1.0], "gemEnemyRateValues": [0.0], "enemyRateUpValues": [0.0, 1.0],
      "eliteEnemyGemValues": [0.0]})"},
    {"templates/Grunt.json", R"({"name": "Grunt", "components": [
      {"type": "NavMeshAgent", "stoppingDistance": 0.1}, {"type": "EnemyMovement", "returnToPoolDistance": 0.5},
      {"type": "HealthController", "maxHealth": 3}, {"type": "EnemyController", "goldToGive": 1, "diamondFlySpeed": 1400, "diamondStopDistance": 30,
       "baseUpgradeValues": {"asset": "Values"}}]})"},
    {"config/Wave.json", R"({"type": "SpawnSettingsObj", "enemies": [{"template": "Grunt"}], "spawnInterval": 1.0,
      "baseUpgradeValues": {"asset": "Values"}})"},
    // A gap waits in the second generation; the first generation would read it unguarded.
    {"config/Gappy.json", R"({"type": "SpawnSettingsList", "spawnSettings": [{"asset": "Wave"}, null]})"},
};

// One file laid over the valid set in kBase, with the place the checker must name. The members
// point at string literals, so copying a case is cheap and nothing needs freeing.
struct BrokenCase {
  const char* name;
  const char* file;
  const char* text;
  const char* where;  // "<file>: <JSON pointer>"
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase. Without it, failure messages would show the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }


class BattleDataTest : public ::testing::TestWithParam<BrokenCase> {};

// Runs the built program through the shell and returns what it printed, with its exit code in
// `status`, or -1 if the pipe could not be opened.
std::string Check(const std::filesystem::path& dir, int& status) {
  // The pipe carries standard output alone, so standard error is folded into it to catch messages
  // from both.
  const std::string cmd = std::string(MF_BINARY_DIR) + "/mergefront check " + dir.string() + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  // A longer line arrives in pieces of up to 511 characters, which the loop joins again.
  char buf[512];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  // pclose waits for the program to end and returns a wait status, from which WEXITSTATUS takes
  // the exit code.
  status = p ? WEXITSTATUS(pclose(p)) : -1;
  return out;
}

TEST_P(BattleDataTest, IsRefusedWithFileAndPath) {
  TempDir dir;
  for (const auto& [rel, text] : kBase) WriteFile(dir / rel, text);
  int status = 0;
  const std::string valid = Check(dir.Path(), status);
  // Stops here if the valid set is refused, since a refusal in the second run would then prove
  // nothing about the broken file.
  ASSERT_EQ(status, 0) << valid;
  // No case reuses a path from kBase, so this adds a file and leaves the valid ones in place for
  // its references to resolve.
  WriteFile(dir / GetParam().file, GetParam().text);
  const std::string out = Check(dir.Path(), status);
  // Exactly 1 is expected, so a failed launch, reported as -1, doesn't pass as a refusal.
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find(GetParam().where), std::string::npos) << out;
}

// Some cases break a rule that spans files. Values2 has a rate of 1.0 and passes in the valid set;
// it is refused once a wave uses it, at the wave's reference. Gappy likewise passes until an
// EnemySpawner points at it. StopsShortOfReach sits on the boundary: stopping at 0.5 with a reach
// of 0.5 is refused, while Grunt's 0.1 against 0.5 is accepted. The names become test name
// suffixes, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BattleDataTest,
    ::testing::Values(
        BrokenCase{"EmptyEnemies", "config/Bad.json",
                   R"({"type": "SpawnSettingsObj", "enemies": [], "spawnInterval": 1, "baseUpgradeValues": {"asset": "Values"}})",
                   "config/Bad.json: /enemies"},
        BrokenCase{"EmptyWaveList", "config/Bad.json", R"({"type": "SpawnSettingsList", "spawnSettings": []})",
                   "config/Bad.json: /spawnSettings"},
        BrokenCase{"EmptyTierList", "scenes/Bad.json",
                   R"({"entities": [{"name": "S", "components": [{"type": "EnemySpawnerV2", "allSpawnSettings": []}]}]})",
                   "scenes/Bad.json: /entities/0/components/0/allSpawnSettings"},
        BrokenCase{"RateOfOne", "config/Bad.json",
                   R"({"type": "SpawnSettingsObj", "enemies": [{"template": "Grunt"}], "spawnInterval": 1,
                       "baseUpgradeValues": {"asset": "Values2"}})",
                   "config/Bad.json: /baseUpgradeValues"},
        BrokenCase{"ZeroInterval", "config/Bad.json",
                   R"({"type": "SpawnSettingsObj", "enemies": [{"template": "Grunt"}], "spawnInterval": 0,
                       "baseUpgradeValues": {"asset": "Values"}})",
                   "config/Bad.json: /spawnInterval"},
        BrokenCase{"StopsShortOfReach", "templates/Bad.json",
                   R"({"name": "Bad", "components": [{"type": "NavMeshAgent", "stoppingDistance": 0.5},
                       {"type": "EnemyMovement", "returnToPoolDistance": 0.5}]})",
                   "templates/Bad.json: /components/1/returnToPoolDistance"},
        BrokenCase{"FirstGenerationGap", "scenes/Bad.json",
                   R"({"entities": [{"name": "S", "components": [{"type": "EnemySpawner",
                       "spawnSettings": {"asset": "Gappy"}, "spawnPoint": {"entity": "S"}, "enemyDestination": {"entity": "S"}}]}]})",
                   "scenes/Bad.json: /entities/0/components/0/spawnSettings"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace mf::test
