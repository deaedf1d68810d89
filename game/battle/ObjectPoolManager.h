// The one entity pool of a level: every short-lived entity (enemies, projectiles, effects,
// pop-ups) is handed out from here and given back here, so combat makes no new entities once
// a copy of each template exists. A pool belongs to a template name; a returned entity finds
// its pool through its own name less the copy suffix.
#pragma once

#include <string_view>
#include <vector>

#include "game/battle/PooledObjectInfo.h"
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace mf {

class ObjectPoolManager : public Component {
 public:
  /// Every pool in order of creation; shared by the whole process, dropped with the manager.
  static inline std::vector<PooledObjectInfo> objectPools;

  /// The earliest returned entity made from `objectToSpawn`, placed at `spawnPosition` and
  /// `spawnRotation` (world) and then activated; or a new copy of the template there.
  static Entity& SpawnObject(const Entity& objectToSpawn, Vec3 spawnPosition, Quat spawnRotation);
  /// Deactivates `obj` and keeps it for the next request of its template. An entity that is
  /// no copy of a pooled template stays as it is, with a warning; one already waiting in its
  /// pool is left alone.
  static void ReturnObjectToPool(Entity* obj);

  /// The pool key of an entity name: the name less the copy suffix; empty when too short.
  [[nodiscard]] static std::string_view KeyOf(std::string_view name);
  /// Whether `obj`'s pool exists (it does from its template's first request until the
  /// manager's entity is destroyed).
  [[nodiscard]] static bool HasPool(const Entity& obj);

  /// Readies storage for the copies the level's data will ask for (PoolReserve).
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace mf
