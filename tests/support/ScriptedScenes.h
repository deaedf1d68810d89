// A scene loader for tests: scenes are built by a function instead of from files. Install
// it with World::SetSceneLoader; it must outlive the loads it serves.
#pragma once

#include <functional>
#include <string>

#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

namespace mf::test {

struct ScriptedScenes : SceneLoader {
  /// Builds scene `name` into the world (asleep between BeginBuild and EndBuild, if it
  /// wants the asset loader's order); false refuses it.
  std::function<bool(World&, const std::string&)> build;
  /// Whether scene `name` may load; every name may by default.
  std::function<bool(const std::string&)> check = [](const std::string&) { return true; };

  bool CheckScene(const std::string& name) override { return check(name); }
  bool BuildScene(World& world, const std::string& name) override { return build && build(world, name); }
};

}  // namespace mf::test
