/*
 * Forwards each static call to the current PhysicsSystem, looked up anew every time, and gives an
 * empty result when there is none.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsSystem.h"

namespace mf {

std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius, uint32_t mask) {
  PhysicsSystem* s = PhysicsSystem::Current();
  return s ? s->OverlapSphere(centre, radius, mask) : std::vector<Collider*>{};
}

size_t Physics::OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& results, uint32_t mask) {
  // Cleared before the lookup, so that without a system the caller gets 0 and not the colliders of
  // an earlier call.
  results.clear();
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->OverlapSphere(centre, radius, mask, results);
  return results.size();
}

size_t Physics::OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& results, uint32_t mask,
                              ColliderFilter filter) {
  results.clear();
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->OverlapSphere(centre, radius, mask, results, filter);
  return results.size();
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, uint32_t mask) {
  PhysicsSystem* s = PhysicsSystem::Current();
  // Without a system `hit` stays as the caller passed it, so it means something only after true.
  return s && s->Raycast(origin, direction, hit, mask);
}

void Physics::SyncTransforms() {
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->SyncTransforms();
}

}  // namespace mf
