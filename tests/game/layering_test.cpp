// The game's folders depend one way: a folder includes only itself and the folders below it,
// in the order state, settings, units, battle, economy, boosts, tutorials, scene, core. core
// (the store gateway SaveManager, QuickMaths and the shared config assets) is the bottom that
// every folder may include. A call the other way goes through an event or a narrow interface:
// the settings (haptics, debug panel) hear the battle and the upgrade panel through GameEvents.
// The kit includes nothing of the game, and the game reaches the kit only through its root.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace mf::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOrder = {"state",  "settings",  "units", "battle", "economy",
                                         "boosts", "tutorials", "scene", "core"};

struct Include {
  std::string file;  // relative to the source folder
  std::string target;
};

std::vector<Include> IncludesUnder(const std::string& folder) {
  std::vector<Include> out;
  const fs::path root = MF_SOURCE_DIR;
  if (!fs::exists(root / folder)) return out;
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp" && ext != ".inl") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, include))
        out.push_back({fs::relative(entry.path(), root).generic_string(), m[1].str()});
    }
  }
  return out;
}

// "game/economy/GoldCanvas.cpp" -> {"economy", "GoldCanvas"}
std::pair<std::string, std::string> FolderAndClass(const std::string& path) {
  const fs::path p(path);
  return {p.parent_path().filename().string(), p.stem().string()};
}

int Rank(const std::string& folder) {
  const auto it = std::find(kOrder.begin(), kOrder.end(), folder);
  return it == kOrder.end() ? -1 : int(it - kOrder.begin());
}

TEST(LayeringTest, EveryGameFolderHasItsPlaceInTheOrder) {
  std::set<std::string> folders;
  for (const auto& entry : fs::directory_iterator(fs::path(MF_SOURCE_DIR) / "game"))
    if (entry.is_directory()) folders.insert(entry.path().filename().string());
  EXPECT_EQ(folders, std::set<std::string>(kOrder.begin(), kOrder.end()));
}

TEST(LayeringTest, GameFoldersDependOneWay) {
  std::vector<std::string> wrong;
  for (const Include& inc : IncludesUnder("game")) {
    const auto [from, fromClass] = FolderAndClass(inc.file);
    if (inc.target.starts_with("kit/") && inc.target != "kit/VelmManager.h")
      wrong.push_back(inc.file + " includes " + inc.target + " (the game uses the kit through its root)");
    if (!inc.target.starts_with("game/")) continue;
    const auto [to, toClass] = FolderAndClass(inc.target);
    if (Rank(to) < Rank(from)) wrong.push_back(inc.file + " includes " + inc.target + " (" + to + " is above " + from + ")");
  }
  EXPECT_TRUE(wrong.empty()) << [&] {
    std::string all;
    for (const std::string& w : wrong) all += "\n  " + w;
    return all;
  }();
}

TEST(LayeringTest, TheKitIncludesNothingOfTheGame) {
  for (const Include& inc : IncludesUnder("kit")) EXPECT_FALSE(inc.target.starts_with("game/")) << inc.file;
}

// The time scale has one writer, the engine's TimeFreeze; the seam that sets it directly is
// for tests and benchmarks.
TEST(LayeringTest, OnlyTestsAndBenchmarksReachTheTimeScaleSeam) {
  for (const std::string folder : {"game", "kit", "app", "platform"}) {
    for (const Include& inc : IncludesUnder(folder))
      EXPECT_FALSE(inc.target.starts_with("tests/")) << inc.file << " includes " << inc.target;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(MF_SOURCE_DIR) / folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const bool declares = entry.path().filename() == "Time.h";  // befriends it, nothing more
      EXPECT_TRUE(declares || text.find("TimeScaleSeam") == std::string::npos) << entry.path();
    }
  }
}

}  // namespace
}  // namespace mf::test
