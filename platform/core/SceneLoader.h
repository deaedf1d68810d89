// What the world needs to load a scene by name. The designer-data module installs one
// (World::SetSceneLoader); tests may install their own.
#pragma once

#include <string>

namespace mf {

class World;

class SceneLoader {
 public:
  virtual ~SceneLoader() = default;
  /// Whether scene `name` exists and loads cleanly, without running anything; logs every
  /// error when not. A load it refuses leaves the current scene in place.
  [[nodiscard]] virtual bool CheckScene(const std::string& name) = 0;
  /// Builds the scene's entities into `world` asleep (World::BeginBuild) and wakes them
  /// (World::EndBuild). Returns false, logged, when it cannot.
  virtual bool BuildScene(World& world, const std::string& name) = 0;
};

}  // namespace mf
