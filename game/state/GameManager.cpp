/*
 * Turns the stored level name into the scene to load once the boot entity is kept across loads.
 * SceneToLoad only decides and logs; it leaves a refused name in the store.
 */
#include "game/state/GameManager.h"

#include "game/state/LevelManager.h"
#include "game/core/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/TypeOf.h"
#include "platform/core/World.h"
#include "platform/data/AssetDatabase.h"
#include "platform/log/Log.h"

namespace mf {

void GameManager::Awake() { world().DontDestroyOnLoad(entity()); }

void GameManager::Start() { world().LoadScene(SceneToLoad(SaveManager::LevelToLoad())); }

std::string GameManager::SceneToLoad(const std::string& stored) {
  AssetDatabase* db = Engine::Current().Find<AssetDatabase>();
  // Without an asset database nothing can be checked, so the stored name passes through as it is.
  if (!db || db->SceneHolds(stored, TypeOf<LevelManager>())) return stored;
  const char* why = db->SceneExists(stored) ? "is no level scene" : "names no scene";
  Engine::Current().log().Error("GameManager: the stored LevelToLoad \"" + stored + "\" " + why + "; loading " +
                                SaveManager::kFirstLevel);
  return SaveManager::kFirstLevel;
}

}  // namespace mf

using mf::GameManager;
MF_TYPE(GameManager, mf::Component) {}
