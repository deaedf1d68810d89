// Every engine gets its asset database as a service, and the world loads scenes through it.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/data/AssetDatabase.h"

namespace mf {
namespace {

// The world's scene loader over the asset database: a dry run first, then the build.
class AssetSceneLoader : public SceneLoader {
 public:
  AssetSceneLoader(AssetDatabase& db, World& world) : db_(db), world_(world) { world_.SetSceneLoader(this); }
  ~AssetSceneLoader() override {
    if (world_.sceneLoader() == this) world_.SetSceneLoader(nullptr);
  }
  bool CheckScene(const std::string& name) override { return db_.CheckSceneLoads(name); }
  bool BuildScene(World&, const std::string& name) override { return db_.BuildScene(name); }

 private:
  AssetDatabase& db_;
  World& world_;
};

void StartData(Engine& engine) {
  auto& db = engine.Add<AssetDatabase>(
      std::make_unique<AssetDatabase>(engine.config().assetsDir, engine.log(), engine.world()));
  engine.Add<AssetSceneLoader>(std::make_unique<AssetSceneLoader>(db, engine.world()));
}

// Early: other modules may look up templates and config assets when they start.
const EngineModule kDataModule("data", 10, &StartData);

}  // namespace
}  // namespace mf
