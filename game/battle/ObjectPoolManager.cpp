#include "game/battle/ObjectPoolManager.h"

#include <algorithm>
#include <string>

#include "game/battle/PoolReserve.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace mf {
namespace {

// The copy operation names every copy after its template with this suffix.
constexpr std::string_view kCopySuffix = " (copy)";
static_assert(kCopySuffix.size() == 7);

constexpr size_t kFirstCopies = 32;  // room made when a pool is first asked

// Pools are found by index: callbacks run while entities (de)activate may add pools.
int FindPool(std::string_view key) {
  for (size_t i = 0; i < ObjectPoolManager::objectPools.size(); ++i)
    if (ObjectPoolManager::objectPools[i].lookupString == key) return int(i);
  return -1;
}

bool Listed(const PooledObjectInfo& pool, const Entity* e) {
  for (const Ref<Entity>& x : pool.inactiveObjects)
    if (x.id() == e->id()) return true;
  return false;
}

}  // namespace

std::string_view ObjectPoolManager::KeyOf(std::string_view name) {
  if (name.size() < kCopySuffix.size()) return {};
  return name.substr(0, name.size() - kCopySuffix.size());
}

bool ObjectPoolManager::HasPool(const Entity& obj) {
  const std::string_view key = KeyOf(obj.name());
  return !key.empty() && FindPool(key) >= 0;
}

Entity& ObjectPoolManager::SpawnObject(const Entity& objectToSpawn, Vec3 spawnPosition, Quat spawnRotation) {
  int index = FindPool(objectToSpawn.name());
  if (index < 0) {
    objectPools.push_back({objectToSpawn.name(), {}});
    index = int(objectPools.size()) - 1;
    // A pool that is asked once is asked again: room for its first copies and their returns
    // in one step, so the next ones take no heap block for their entities and components.
    objectPools.back().inactiveObjects.reserve(kFirstCopies);
    objectToSpawn.world().ReserveCopies(objectToSpawn, kFirstCopies);
  }
  // Entries destroyed while pooled would otherwise block the front of the list for good.
  auto& list = objectPools[size_t(index)].inactiveObjects;
  const auto firstLive = std::find_if(list.begin(), list.end(), [](const Ref<Entity>& e) { return bool(e); });
  list.erase(list.begin(), firstLive);
  if (list.empty()) return objectToSpawn.world().Instantiate(objectToSpawn, spawnPosition, spawnRotation);
  Entity& e = *list.front();
  e.transform().SetPositionAndRotation(spawnPosition, spawnRotation);
  list.erase(list.begin());
  e.SetActive(true);
  return e;
}

void ObjectPoolManager::ReturnObjectToPool(Entity* obj) {
  const std::string_view key = obj ? KeyOf(obj->name()) : std::string_view();
  const int index = key.empty() ? -1 : FindPool(key);
  if (index < 0) {
    Engine::Current().log().Warning("trying to release an obj that is not pool: " +
                                    (obj ? obj->name() : std::string("(absent)")));
    return;
  }
  // Listed twice, it would later be handed out twice.
  if (Listed(objectPools[size_t(index)], obj)) return;
  obj->SetActive(false);
  // Its OnDisable steps may have returned it already.
  PooledObjectInfo& pool = objectPools[size_t(index)];
  if (Listed(pool, obj)) return;
  // A pool reaching a new high grows its list in large steps.
  if (auto& list = pool.inactiveObjects; list.size() == list.capacity()) list.reserve(std::max<size_t>(2 * list.capacity(), kFirstCopies));
  pool.inactiveObjects.push_back(obj);
}

void ObjectPoolManager::Awake() { PoolReserve::Apply(world(), PoolReserve::For(world())); }

void ObjectPoolManager::OnDestroy() { objectPools.clear(); }

}  // namespace mf

using mf::ObjectPoolManager;
MF_TYPE(ObjectPoolManager, mf::Component) {}
