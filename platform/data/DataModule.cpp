// Every engine gets its asset database as a service, and scene loads go through it.
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/data/AssetDatabase.h"

namespace mf {
namespace {

void StartData(Engine& engine) {
  auto& db = engine.Add<AssetDatabase>(
      std::make_unique<AssetDatabase>(engine.config().assetsDir, engine.log(), engine.world()));
  engine.world().sceneBuilder = [&db](World&, const std::string& name) { return db.BuildScene(name); };
  engine.world().sceneCheck = [&db](const std::string& name) { return db.CheckSceneLoads(name); };
}

// Early: other modules may look up templates and config assets when they start.
const EngineModule kDataModule("data", 10, &StartData);

}  // namespace
}  // namespace mf
