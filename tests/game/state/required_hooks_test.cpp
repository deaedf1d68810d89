// A hook the level flow plugs in and a component cannot work without: while it is missing, a
// scene holding that component does not load, and the error names the hook.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "game/boosts/BoostServices.h"
#include "game/units/PlayerSpotManager.h"
#include "tests/game/GameFixture.h"

namespace mf::test {
namespace {

struct HookCase {
  const char* label;
  const char* component;  // the component a scene holds
  const char* hook;       // the name the error gives
  std::function<std::function<void()>()> unplug;  // unplugs the hook; the answer plugs it back
};

template <class F>
std::function<std::function<void()>()> Unplug(F*& hook) {
  return [&hook] {
    F* kept = hook;
    hook = nullptr;
    return [&hook, kept] { hook = kept; };
  };
}

class RequiredHooksTest : public GameTest {
 protected:
  bool ErrorNames(const std::string& hook) {
    for (const std::string& line : ErrorLines())
      if (line.find("scenes/Held.json") != std::string::npos && line.find(hook) != std::string::npos) return true;
    return false;
  }
};

TEST_F(RequiredHooksTest, AMissingHookStopsTheSceneWithItsName) {
  const HookCase cases[] = {
      {"slots hear the win", "PlayerSpotManager", "PlayerSpotManager::levelWon", Unplug(PlayerSpotManager::levelWon)},
      {"speed-up hears the carry", "SpeedUpCanvas", "BoostServices::unitCarried", Unplug(BoostServices::unitCarried)},
  };
  for (const HookCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::create_directories(dir_ / "assets" / "scenes");
    std::ofstream(dir_ / "assets" / "scenes" / "Held.json")
        << R"({"entities": [{"name": "Holder", "components": [{"type": ")" << c.component << R"("}]}]})";
    Start();
    world().LoadSceneNow("Held");
    EXPECT_FALSE(ErrorNames(c.hook)) << "plugged in, the hook is no error";
    const std::function<void()> plugBack = c.unplug();
    Start();
    EXPECT_FALSE(world().LoadSceneNow("Held"));
    EXPECT_TRUE(ErrorNames(c.hook));
    plugBack();
  }
}

}  // namespace
}  // namespace mf::test
