#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace mf {
namespace {

constexpr size_t kContactRoom = 1024;

// Compares just the sizes the type uses, exactly, so any edit counts as a change.
bool SameShape(const ColliderShape& a, const ColliderShape& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case ShapeType::Sphere: return a.radius == b.radius;
    case ShapeType::Box: return a.halfExtents == b.halfExtents;
    case ShapeType::Capsule: return a.radius == b.radius && a.height == b.height;
  }
  return false;
}

std::string BadShapeText(const Collider& c) {
  return c.type().name + " on '" + c.entity().Path() + "' has a negative or non-finite size and collides with nothing";
}

}  // namespace

PhysicsSystem::PhysicsSystem(World& world, Log& log) : ecs_(world), log_(log), world_(&log) {
  // A battle's steps begin, end and withhold a few contacts at a time.
  withheld_.reserve(kContactRoom);
  events_.reserve(kContactRoom);
}

PhysicsSystem::~PhysicsSystem() {
  // Components can outlive the system; with a null back-pointer their later removal calls are
  // skipped.
  for (Collider* c : colliders_) c->system_ = nullptr;
  for (Rigidbody* b : bodies_) b->system_ = nullptr;
  ecs_.RemoveSystem(this);
}

PhysicsSystem* PhysicsSystem::Current() {
  Engine* e = Engine::TryCurrent();
  return e ? e->Find<PhysicsSystem>() : nullptr;
}

// Index in the high half, generation in the low: index 3, generation 2 gives 0x0000000300000002.
// FromKey splits it the same way and reads 0 as no object.
uint64_t PhysicsSystem::Key(const Object& o) { return (uint64_t(o.id().index) << 32) | o.id().generation; }

// A key names one object of the type it was made from, or nothing once that object is gone:
// the callers cast statically.

Object* PhysicsSystem::FromKey(uint64_t key) {
  return key ? Object::Lookup(ObjectId{uint32_t(key >> 32), uint32_t(key)}) : nullptr;
}

void PhysicsSystem::AddCollider(Collider& c) {
  if (c.system_) return;
  const Transform& t = c.transform();
  ColliderDesc d;
  const bool shapeOk = ShapeProblem(c.shape(), c.center).empty();
  if (shapeOk) {
    d.shape = c.shape();
    d.centre = c.center;
  } else {
    d.shape = ColliderShape::Sphere(0);
    d.enabled = false;
    log_.Warning(BadShapeText(c));
  }
  d.position = t.position();
  d.rotation = t.rotation();
  d.scale = t.lossyScale();
  d.layer = uint32_t(c.entity().layer());
  d.isTrigger = c.isTrigger;
  d.entity = Key(c.entity());
  if (Rigidbody* b = c.attachedRigidbody()) d.body = Key(b->entity());
  d.user = Key(c);
  const ColliderId id = world_.CreateCollider(d);
  if (!id) {
    log_.Warning(c.type().name + " on '" + c.entity().Path() + "' has a non-finite pose and collides with nothing");
    return;
  }
  posesStale_ = true;  // fields set right after AddComponent show in the next query
  c.badShape_ = !shapeOk;
  c.synced_.known = false;
  c.id_ = id;
  c.system_ = this;
  c.index_ = colliders_.size();
  colliders_.push_back(&c);
}

void PhysicsSystem::SwitchCollider(Collider& c, bool on) {
  if (c.system_ != this) return;
  c.off_ = !on;
  // SyncTransforms skips switched-off colliders, so the catching up happens here, before the
  // collider can make contacts again.
  if (on) Sync(c);  // it may have moved or changed while off
  world_.SetEnabled(c.id_, on && !c.badShape_);
}

void PhysicsSystem::RemoveCollider(Collider& c, bool deliverEnds) {
  if (c.system_ != this) return;
  // Swap with the last entry: removing A from [A, B, C] leaves [C, B] with C's index_ set to 0.
  // Removing the last entry itself works too.
  Collider* last = colliders_.back();
  colliders_[c.index_] = last;
  last->index_ = c.index_;
  colliders_.pop_back();
  // Cleared before any callback runs, so a nested removal of the same collider stops at the guard
  // above.
  c.system_ = nullptr;
  std::vector<ContactEvent> ends;
  world_.DestroyCollider(c.id_, &ends);
  c.id_ = {};
  if (deliverEnds) {
    Deliver(ends);
  } else if (!withheld_.empty()) {
    const uint64_t key = Key(c);
    // The ends were discarded, so no later event would clear these pairs from the list.
    std::erase_if(withheld_, [key](const PairKey& p) { return p.first == key || p.second == key; });
  }
}

void PhysicsSystem::AddBody(Rigidbody& b) {
  if (b.system_) return;
  b.system_ = this;
  b.index_ = bodies_.size();
  bodies_.push_back(&b);
}

void PhysicsSystem::RemoveBody(Rigidbody& b) {
  if (b.system_ != this) return;
  Rigidbody* last = bodies_.back();
  bodies_[b.index_] = last;
  last->index_ = b.index_;
  bodies_.pop_back();
  b.system_ = nullptr;
}

void PhysicsSystem::Sync(Collider& c) {
  const Transform& t = c.transform();
  const ColliderShape shape = c.shape();
  const uint32_t layer = uint32_t(c.entity().layer());
  // Bodies come and go and entities change parents: the owner is looked up every time.
  const Rigidbody* b = c.attachedRigidbody();
  const uint64_t body = b ? Key(b->entity()) : 0;
  Collider::Synced& last = c.synced_;
  const bool settingsKept = last.known && !c.badShape_ && SameShape(shape, last.shape) && c.center == last.centre &&
                            layer == last.layer && c.isTrigger == last.isTrigger && body == last.body;
  // A transform nobody moved since the last read has the pose the world already holds.
  const uint64_t changes = t.poseChanges();
  if (settingsKept && changes == last.poseChanges) return;
  const Vec3 p = t.position();
  const Quat r = t.rotation();
  const Vec3 s = t.lossyScale();
  const bool poseKept = p == last.position && r == last.rotation && s == last.scale;
  last.poseChanges = changes;
  if (settingsKept && poseKept) return;
  // Most steps move colliders and change nothing else: the world already holds the rest.
  if (settingsKept) {
    last.position = p;
    last.rotation = r;
    last.scale = s;
    if (IsFinite(p) && IsFinite(s)) SetPose(c, p, r, s);
    return;
  }
  last = {true, changes, p, s, c.center, r, shape, layer, c.isTrigger, body};
  const ColliderDesc* d = world_.Find(c.id_);
  if (!d) return;
  if ((p != d->position || r != d->rotation || s != d->scale) && IsFinite(p) && IsFinite(s))
    SetPose(c, p, r, s);
  if (c.badShape_ || !SameShape(shape, d->shape) || c.center != d->centre) {
    const bool ok = ShapeProblem(shape, c.center).empty();
    if (ok) world_.SetShape(c.id_, shape, c.center);
    if (ok == c.badShape_) {  // reported once per change, not every step
      c.badShape_ = !ok;
      world_.SetEnabled(c.id_, ok && !c.off_);
      if (!ok) log_.Warning(BadShapeText(c));
    }
  }
  if (layer != d->layer) world_.SetLayer(c.id_, layer);
  if (c.isTrigger != d->isTrigger) world_.SetTrigger(c.id_, c.isTrigger);
  if (body != d->body) world_.SetBody(c.id_, body);
}

void PhysicsSystem::SetPose(const Collider& c, Vec3 p, Quat r, Vec3 s) {
  world_.SetPose(c.id_, p, r, s);
  ++poseSyncs_;
}

void PhysicsSystem::SyncTransforms() {
  for (Collider* c : colliders_)
    if (!c->off_) Sync(*c);
  posesStale_ = false;
}

void PhysicsSystem::PhysicsStep(float step) {
  for (Rigidbody* b : bodies_) {
    if (b->isKinematic || !b->isActiveAndEnabled()) continue;
    Vec3 v = b->velocity;
    if (b->useGravity) v += gravity * step;
    // This form cannot reverse the velocity however large the drag: drag 2 with step 0.5 gives a
    // factor of 1 / (1 + 1) = 0.5.
    if (b->drag > 0) v *= 1.0f / (1.0f + b->drag * step);
    b->velocity = v;
    // Moves by the velocity just updated: from rest, gravity -9.81 and step 0.02 give -0.1962
    // units per second and a move of -0.003924.
    if (v != Vec3(0.0f)) b->transform().Translate(v * step);
  }
  SyncTransforms();
  world_.UpdateContacts(events_);  // reuses the storage every step
  // Callbacks run while events_ is being walked. RemoveCollider collects its ends in a local list,
  // so destroying a collider there leaves this one intact; a nested PhysicsStep would overwrite
  // it.
  Deliver(events_);
}

Collider* PhysicsSystem::ColliderOf(ColliderId id) const {
  const ColliderDesc* d = world_.Find(id);
  return d ? static_cast<Collider*>(FromKey(d->user)) : nullptr;
}

namespace {
bool EntityActive(uint64_t key) {
  const auto* e = dynamic_cast<const Entity*>(PhysicsSystem::FromKey(key));
  return e && e->activeInHierarchy();
}
}  // namespace

// Sides are ordered by collider id, not by key, so the keys are sorted here: 9 and 4 give {4, 9}
// for the begin and the end alike.
PhysicsSystem::PairKey PhysicsSystem::KeyOf(const ContactEvent& e) {
  return {std::min(e.a.user, e.b.user), std::max(e.a.user, e.b.user)};
}

// A begin is heard only when both entities are still active as it comes up (an earlier
// callback of the step may have taken one away); one that is not is withheld, and so is its
// end, so nobody hears an end without its begin. Ends of a switched-off collider reach the
// side still running.
void PhysicsSystem::Deliver(const std::vector<ContactEvent>& events) {
  for (const ContactEvent& e : events) {
    const bool begin = e.kind == ContactEvent::Kind::Begin;
    auto* a = static_cast<Collider*>(FromKey(e.a.user));
    auto* b = static_cast<Collider*>(FromKey(e.b.user));
    if (!a || !b) continue;
    if (begin && !(EntityActive(e.a.entity) && EntityActive(e.b.entity))) {
      withheld_.push_back(KeyOf(e));
      continue;
    }
    if (!begin && !withheld_.empty()) {
      const auto it = std::find(withheld_.begin(), withheld_.end(), KeyOf(e));
      if (it != withheld_.end()) {
        withheld_.erase(it);
        continue;
      }
    }
    Tell(e.a.entity, *b, begin);
    if (e.a.body && e.a.body != e.a.entity) Tell(e.a.body, *b, begin);
    Tell(e.b.entity, *a, begin);
    if (e.b.body && e.b.body != e.b.entity) Tell(e.b.body, *a, begin);
  }
}

// Every component of the entity that has had its Start and runs hears it, in order;
// callbacks may add, disable or destroy anything, so the entity and the list are looked at
// again before each call.
void PhysicsSystem::Tell(uint64_t entityKey, Collider& other, bool begin) {
  const ObjectId otherId = other.id();
  for (size_t i = 0;; ++i) {
    auto* e = static_cast<Entity*>(FromKey(entityKey));
    if (!e || i >= e->components().size() || !Object::Lookup(otherId)) return;
    Component& c = *e->components()[i];
    if (!c.stepping()) continue;
    try {
      if (begin)
        c.OnTriggerEnter(other);
      else
        c.OnTriggerExit(other);
    } catch (const std::exception& ex) {
      log_.Error(std::string(begin ? "OnTriggerEnter" : "OnTriggerExit") + " of " + c.type().name + " on '" +
                 e->Path() + "' failed: " + ex.what());
    }
  }
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(Vec3 centre, float radius, uint32_t mask) {
  std::vector<Collider*> out;
  OverlapSphere(centre, radius, mask, out);
  return out;
}

void PhysicsSystem::OverlapSphere(Vec3 centre, float radius, uint32_t mask, std::vector<Collider*>& out,
                                  ColliderFilter filter) {
  out.clear();
  if (!std::isfinite(radius) || radius < 0) {
    log_.Warning("Physics.OverlapSphere: the radius must be a number >= 0");
    return;
  }
  if (posesStale_) SyncTransforms();
  if (filter.keep) {
    const auto keep = [](const ColliderDesc& d, const void* f) {
      const auto* c = static_cast<const Collider*>(FromKey(d.user));
      return c && static_cast<const ColliderFilter*>(f)->Keeps(*c);
    };
    world_.OverlapSphere(centre, radius, mask, found_, keep, &filter);
  } else {
    world_.OverlapSphere(centre, radius, mask, found_);
  }
  // A caller's list grows in one step to room for a crowd, not by one each time a wave
  // brings one more collider into range.
  if (out.capacity() < found_.size()) out.reserve(std::max<size_t>(found_.size(), 64));
  for (ColliderId id : found_)
    if (Collider* c = ColliderOf(id)) out.push_back(c);
}

bool PhysicsSystem::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, uint32_t mask) {
  const float length = glm::length(direction);
  if (!(length > 0) || !std::isfinite(length)) return false;
  if (posesStale_) SyncTransforms();
  const std::optional<RayHit> r = world_.Raycast(origin, direction / length, mask);
  if (!r) return false;
  Collider* c = ColliderOf(r->collider);
  if (!c) return false;
  hit.point = r->point;
  hit.normal = r->normal;
  hit.distance = r->distance;
  hit.collider = c;
  hit.rigidbody = c->attachedRigidbody();
  hit.entity = static_cast<Entity*>(FromKey(r->entity));
  if (!hit.entity) hit.entity = &c->entity();
  return true;
}

// The physics service and its place in the frame.
static EngineModule kPhysicsModule("physics", 30, [](Engine& e) {
  // The engine takes ownership; the world gets a plain pointer, which the destructor withdraws
  // through RemoveSystem.
  PhysicsSystem& p = e.Add(std::make_unique<PhysicsSystem>(e.world(), e.log()));
  e.world().AddSystem(SystemId::Physics, &p);
});

}  // namespace mf
