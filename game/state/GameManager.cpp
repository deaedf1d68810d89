#include "game/state/GameManager.h"

#include "game/state/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/data/AssetDatabase.h"
#include "platform/log/Log.h"

namespace mf {

void GameManager::Awake() { world().DontDestroyOnLoad(entity()); }

void GameManager::Start() { world().LoadScene(SceneToLoad(SaveManager::LevelToLoad())); }

std::string GameManager::SceneToLoad(const std::string& stored) {
  const AssetDatabase* db = Engine::Current().Find<AssetDatabase>();
  if (!db || db->SceneExists(stored)) return stored;
  Engine::Current().log().Error("GameManager: the stored LevelToLoad \"" + stored +
                                "\" names no scene; loading " + SaveManager::kFirstLevel);
  return SaveManager::kFirstLevel;
}

}  // namespace mf

using mf::GameManager;
MF_TYPE(GameManager, mf::Component) {}
