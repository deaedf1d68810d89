#include "platform/physics/CollisionWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/Log.h"
#include "platform/physics/BroadPhaseGrid.h"
#include "platform/physics/BulletPool.h"
#include "platform/physics/ColliderGeometry.h"

namespace mf {
namespace {

constexpr float kRayLength = 1e6f;     // world units: how far an "unlimited" ray reaches
constexpr float kMaxBoxMargin = 0.01f;  // world units: Bullet rounds box corners by this
// World units a collider's broadphase box is padded by, so small moves skip the tree update.
constexpr float kBoundsPadding = 0.25f;
// World units: a search of a few metres visits a few cells, a projectile one to four (measured
// against 2, 3, 6 and 8 in the battle benchmark).
constexpr float kGridCell = 4.0f;

btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }

bool Finite(Quat q) { return IsFinite(Vec3(q.x, q.y, q.z)) && std::isfinite(q.w); }

Quat Normalised(Quat q) {
  const float len2 = glm::dot(q, q);
  if (std::abs(len2 - 1.0f) < 1e-6f) return q;
  const float len = std::sqrt(len2);
  return len > 1e-6f ? q / len : kIdentityRotation;
}

// Collects the slots of the broadphase proxies a box or ray touches.
struct ProxyCollector : btBroadphaseRayCallback {
  std::vector<int>* slots = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    slots->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
    return true;
  }
};

}  // namespace

struct CollisionWorld::Impl {
  struct Collider {
    ColliderDesc desc;
    ColliderGeometry geometry;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    int activeIndex = -1;  // place in `active`, or -1
    bool treeStale = false;  // its box in the tree lags the grid's
    uint64_t changedAt = 0;  // contact updates completed when its shape, pose or flags last changed
  };
  struct Slot {
    uint32_t generation = 0;
    bool alive = false;
    Collider collider;
  };

  explicit Impl(Log* l) : log(l) {
    // Names the pool, so every program with a collision world links it (and installs it
    // before main).
    (void)BulletPool::Installed();
    // The tree only answers rays: contacts and sphere queries ask the grid. Moves never pair
    // anything in it.
    broadphase.m_deferedcollide = true;
  }

  // Every pair the grid meets is decided in closed form, exactly, by its two shapes
  // (ColliderGeometry::Overlaps), the collider placed in the world first asked first.
  bool Touch(const Collider& a, const Collider& b) const {
    if (!CanTouch(a.desc, b.desc)) return false;
    return a.object->getBroadphaseHandle()->m_uniqueId < b.object->getBroadphaseHandle()->m_uniqueId
               ? a.geometry.Overlaps(b.geometry)
               : b.geometry.Overlaps(a.geometry);
  }

  ~Impl() {
    for (Slot& s : slots)
      if (s.alive && s.collider.inWorld) world.removeCollisionObject(s.collider.object.get());
  }

  static bool CanTouch(const ColliderDesc& a, const ColliderDesc& b) {
    if (!a.enabled || !b.enabled) return false;
    if (!a.isTrigger && !b.isTrigger) return false;
    if (a.body == 0 && b.body == 0) return false;
    return a.body != b.body;
  }

  void Warn(const std::string& text) const {
    if (log) log->Warning("CollisionWorld: " + text);
  }

  // Asked at every move: the warning is kept out of line.
  Collider* Get(ColliderId id, const char* what) {
    if (id.slot != 0 && id.slot <= slots.size()) {
      Slot& s = slots[id.slot - 1];
      if (s.alive && s.generation == id.generation) return &s.collider;
    }
    WarnUnknown(id, what);
    return nullptr;
  }
  [[gnu::cold, gnu::noinline]] void WarnUnknown(ColliderId id, const char* what) const {
    Warn(std::string(what) + ": unknown collider " + std::to_string(id.slot) + "/" + std::to_string(id.generation));
  }
  const Collider* Get(ColliderId id, const char* what) const {
    return const_cast<Impl*>(this)->Get(id, what);
  }

  ColliderId IdOf(int slotIndex) const {
    return ColliderId{uint32_t(slotIndex) + 1, slots[slotIndex].generation};
  }
  ContactEvent::Side SideOf(int slotIndex) const {
    const ColliderDesc& d = slots[slotIndex].collider.desc;
    return ContactEvent::Side{IdOf(slotIndex), d.entity, d.body, d.user};
  }

  // Rebuilds the world shape and transform from the description.
  void Place(Collider& c) {
    c.changedAt = updates;
    const ColliderDesc& d = c.desc;
    c.geometry = ColliderGeometry::Place(d.shape, d.centre, d.position, d.rotation, d.scale);
    switch (c.geometry.Type()) {
      case ShapeType::Sphere:
        c.shape = std::make_unique<btSphereShape>(c.geometry.Radius());
        break;
      case ShapeType::Box: {
        const Vec3 h = c.geometry.HalfExtents();
        auto box = std::make_unique<btBoxShape>(ToBt(h));
        box->setMargin(std::min(kMaxBoxMargin, std::min({h.x, h.y, h.z})));
        c.shape = std::move(box);
        break;
      }
      case ShapeType::Capsule:
        c.shape = std::make_unique<btCapsuleShape>(c.geometry.Radius(),
                                                   2.0f * c.geometry.HalfSegment());
        break;
    }
    c.object->setCollisionShape(c.shape.get());
    MoveObject(c);
  }
  void MoveObject(Collider& c) {
    c.object->setWorldTransform(
        btTransform(ToBt(c.geometry.Rotation()), ToBt(c.geometry.Centre())));
  }

  // A collider that is neither a trigger nor under a body can only pair with one that is both:
  // the pairs are looked for around the others alone (a battle's projectiles, not its crowd).
  static bool Passive(const ColliderDesc& d) { return !d.isTrigger && d.body == 0; }

  // Queries and pairs only need the broadphase box to contain the shape; refit it, padded,
  // only when the shape has left it.
  // The tree, for rays alone, catches up at the next ray.
  void UpdateBounds(Collider& c) {
    Vec3 lo, hi;
    c.geometry.Bounds(lo, hi);
    const int index = c.object->getUserIndex();
    const BroadPhaseGrid::Box& fat = grid.BoxOf(index);
    if (fat.lo.x <= lo.x && fat.lo.y <= lo.y && fat.lo.z <= lo.z && hi.x <= fat.hi.x && hi.y <= fat.hi.y &&
        hi.z <= fat.hi.z)
      return;
    grid.Move(index, Padded(lo, hi));
    if (!c.treeStale) {
      // Only names of gone colliders can fill it this far: bring the tree up to date instead.
      if (treeStale.size() >= slots.size()) RefreshTree();
      c.treeStale = true;
      treeStale.push_back(index);
    }
  }
  static BroadPhaseGrid::Box Padded(Vec3 lo, Vec3 hi) {
    const Vec3 pad(kBoundsPadding);
    return {lo - pad, hi + pad};
  }
  void SetTreeBox(Collider& c) {
    const BroadPhaseGrid::Box& box = grid.BoxOf(c.object->getUserIndex());
    broadphase.setAabb(c.object->getBroadphaseHandle(), ToBt(box.lo), ToBt(box.hi), &dispatcher);
    c.treeStale = false;
  }
  void RefreshTree() {
    for (int index : treeStale) {
      Slot& s = slots[size_t(index)];
      if (s.alive && s.collider.inWorld && s.collider.treeStale) SetTreeBox(s.collider);
    }
    treeStale.clear();
  }

  // Takes the collider out of the world and puts it back when enabled, dropping every cached
  // pair and algorithm it had (they depend on its shape type and contact fields).
  void Relink(Collider& c) {
    c.changedAt = updates;
    if (c.inWorld) Unlink(c);
    c.inWorld = c.desc.enabled;
    if (!c.inWorld) return;
    world.addCollisionObject(c.object.get());
    Vec3 lo, hi;
    c.geometry.Bounds(lo, hi);
    const int index = c.object->getUserIndex();
    grid.Insert(index, Padded(lo, hi));
    SetTreeBox(c);
    if (!Passive(c.desc)) {
      c.activeIndex = int(active.size());
      active.push_back(index);
    }
  }
  void Unlink(Collider& c) {
    world.removeCollisionObject(c.object.get());
    grid.Remove(c.object->getUserIndex());
    if (c.activeIndex >= 0) {
      const int moved = active.back();
      active[size_t(c.activeIndex)] = moved;
      slots[size_t(moved)].collider.activeIndex = c.activeIndex;
      active.pop_back();
      c.activeIndex = -1;
    }
    c.inWorld = false;
  }

  // A query finds at most every collider, and a sparse battle touches fewer pairs than it
  // has colliders: with room for that many, the lists of a steady step never grow.
  void ReserveScratch() {
    auto keep = [n = count](auto& v) {
      if (v.capacity() < n) v.reserve(std::max(n, 2 * v.capacity()));
    };
    keep(candidates);
    keep(active);
    keep(treeStale);
    keep(current);
    keep(touching);
  }

  // Two boxes take the full separating-axis test, the dearest of the pair tests; a pair of them
  // that touched at the last update and of which neither changed since touches still.
  bool StillTouching(const Collider& a, const Collider& b, uint64_t key) const {
    return a.geometry.Type() == ShapeType::Box && b.geometry.Type() == ShapeType::Box && a.changedAt < updates &&
           b.changedAt < updates && std::binary_search(touching.begin(), touching.end(), key);
  }

  static uint64_t PairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
  }

  Log* log;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  BroadPhaseGrid grid{kGridCell};
  std::vector<int> active;             // slots in the world that are not Passive, in no order
  std::vector<int> treeStale;          // slots whose tree box lags (some may have gone since)
  std::vector<Slot> slots;
  std::vector<int> freeSlots;          // reused last-freed first: deterministic
  size_t count = 0;
  std::vector<uint64_t> touching;      // sorted pair keys as of the last UpdateContacts
  std::vector<uint64_t> current;       // scratch for UpdateContacts
  std::vector<ContactEvent> pendingEnds;  // of destroyed colliders, for the next update
  uint64_t updates = 0;                // UpdateContacts calls completed
  mutable std::vector<int> candidates;
};

CollisionWorld::CollisionWorld(Log* log) : impl_(std::make_unique<Impl>(log)) {}
CollisionWorld::~CollisionWorld() = default;

ColliderId CollisionWorld::CreateCollider(const ColliderDesc& desc) {
  if (desc.layer >= kLayerCount) {
    impl_->Warn("CreateCollider: layer " + std::to_string(desc.layer) + " is outside 0-31");
    return {};
  }
  if (std::string problem = ShapeProblem(desc.shape, desc.centre); !problem.empty()) {
    impl_->Warn("CreateCollider: " + problem);
    return {};
  }
  if (!IsFinite(desc.position) || !Finite(desc.rotation) || !IsFinite(desc.scale)) {
    impl_->Warn("CreateCollider: position, rotation and scale must be finite");
    return {};
  }
  int index;
  if (!impl_->freeSlots.empty()) {
    index = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  } else {
    index = int(impl_->slots.size());
    impl_->slots.emplace_back();
  }
  Impl::Slot& slot = impl_->slots[index];
  slot.alive = true;
  ++slot.generation;
  ++impl_->count;
  impl_->ReserveScratch();
  Impl::Collider& c = slot.collider;
  c.desc = desc;
  c.desc.rotation = Normalised(desc.rotation);
  c.object = std::make_unique<btCollisionObject>();
  c.object->setUserIndex(index);
  c.object->setUserPointer(impl_.get());
  c.object->setCollisionFlags(0);
  impl_->Place(c);
  impl_->Relink(c);
  return impl_->IdOf(index);
}

void CollisionWorld::DestroyCollider(ColliderId id, std::vector<ContactEvent>* endsOut) {
  Impl::Collider* c = impl_->Get(id, "DestroyCollider");
  if (!c) return;
  const int index = int(id.slot - 1);
  std::vector<ContactEvent>& ends = endsOut ? *endsOut : impl_->pendingEnds;
  auto& touching = impl_->touching;
  auto kept = touching.begin();
  for (uint64_t key : touching) {
    const int a = int(key >> 32), b = int(uint32_t(key));
    if (a == index || b == index)
      ends.push_back({ContactEvent::Kind::End, impl_->SideOf(a), impl_->SideOf(b)});
    else
      *kept++ = key;
  }
  touching.erase(kept, touching.end());
  if (c->inWorld) impl_->Unlink(*c);
  Impl::Slot& slot = impl_->slots[index];
  slot.alive = false;
  slot.collider = Impl::Collider{};
  impl_->freeSlots.push_back(index);
  --impl_->count;
}

void CollisionWorld::SetPose(ColliderId id, Vec3 position, Quat rotation, Vec3 scale) {
  Impl::Collider* c = impl_->Get(id, "SetPose");
  if (!c) return;
  if (!IsFinite(position) || !Finite(rotation) || !IsFinite(scale)) {
    impl_->Warn("SetPose: position, rotation and scale must be finite");
    return;
  }
  const bool rescaled = scale != c->desc.scale;
  c->desc.position = position;
  c->desc.rotation = Normalised(rotation);
  c->desc.scale = scale;
  if (rescaled) {
    impl_->Place(*c);
    impl_->Relink(*c);
    return;
  }
  const ColliderDesc& d = c->desc;
  // Bullet's object keeps its first pose: only its box in the tree, for rays, is read.
  c->geometry.MoveTo(d.centre, d.position, d.rotation, d.scale);
  c->changedAt = impl_->updates;
  if (c->inWorld) impl_->UpdateBounds(*c);
}

// Switched off, it leaves the world with its pairs and comes back when switched on. Pooled
// entities wait switched off in heaps where they left the field: kept in the trees, every
// query and pair update there would walk them all. (Bullet's blocks come from the pool, so
// the coming and going allocates nothing once the pool has them.)
void CollisionWorld::SetEnabled(ColliderId id, bool enabled) {
  Impl::Collider* c = impl_->Get(id, "SetEnabled");
  if (!c || c->desc.enabled == enabled) return;
  c->desc.enabled = enabled;
  impl_->Relink(*c);
}

void CollisionWorld::SetTrigger(ColliderId id, bool isTrigger) {
  Impl::Collider* c = impl_->Get(id, "SetTrigger");
  if (!c || c->desc.isTrigger == isTrigger) return;
  c->desc.isTrigger = isTrigger;
  impl_->Relink(*c);
}

void CollisionWorld::SetLayer(ColliderId id, uint32_t layer) {
  Impl::Collider* c = impl_->Get(id, "SetLayer");
  if (!c) return;
  if (layer >= kLayerCount) {
    impl_->Warn("SetLayer: layer " + std::to_string(layer) + " is outside 0-31");
    return;
  }
  c->desc.layer = layer;
}

void CollisionWorld::SetBody(ColliderId id, uint64_t body) {
  Impl::Collider* c = impl_->Get(id, "SetBody");
  if (!c || c->desc.body == body) return;
  c->desc.body = body;
  impl_->Relink(*c);
}

void CollisionWorld::SetShape(ColliderId id, const ColliderShape& shape, Vec3 centre) {
  Impl::Collider* c = impl_->Get(id, "SetShape");
  if (!c) return;
  if (std::string problem = ShapeProblem(shape, centre); !problem.empty()) {
    impl_->Warn("SetShape: " + problem);
    return;
  }
  c->desc.shape = shape;
  c->desc.centre = centre;
  impl_->Place(*c);
  impl_->Relink(*c);
}

bool CollisionWorld::IsValid(ColliderId id) const {
  return id.slot != 0 && id.slot <= impl_->slots.size() && impl_->slots[id.slot - 1].alive &&
         impl_->slots[id.slot - 1].generation == id.generation;
}

const ColliderDesc* CollisionWorld::Find(ColliderId id) const {
  return IsValid(id) ? &impl_->slots[id.slot - 1].collider.desc : nullptr;
}

size_t CollisionWorld::Count() const { return impl_->count; }

size_t CollisionWorld::TouchingCount() const { return impl_->touching.size(); }

void CollisionWorld::UpdateContacts(std::vector<ContactEvent>& out) {
  Impl& w = *impl_;
  // Copied rather than swapped, so `out` and the pending list each keep their own storage.
  out.assign(w.pendingEnds.begin(), w.pendingEnds.end());
  w.pendingEnds.clear();

  // Each pair is met around its non-passive side; one of two such sides, the lower slot, asks.
  w.current.clear();
  for (int i : w.active) {
    const Impl::Collider& a = w.slots[size_t(i)].collider;
    w.candidates.clear();
    w.grid.Query(w.grid.BoxOf(i), w.candidates);
    for (int j : w.candidates) {
      const Impl::Collider& b = w.slots[size_t(j)].collider;
      if (j == i || (j < i && !Impl::Passive(b.desc))) continue;
      const uint64_t key = Impl::PairKey(i, j);
      if (w.StillTouching(a, b, key) || w.Touch(a, b)) w.current.push_back(key);
    }
  }
  std::sort(w.current.begin(), w.current.end());

  const size_t ends = out.size();
  auto emit = [&](ContactEvent::Kind kind, uint64_t key) {
    out.push_back({kind, w.SideOf(int(key >> 32)), w.SideOf(int(uint32_t(key)))});
  };
  size_t i = 0, j = 0;
  while (i < w.current.size() || j < w.touching.size()) {
    if (j == w.touching.size() || (i < w.current.size() && w.current[i] < w.touching[j])) {
      emit(ContactEvent::Kind::Begin, w.current[i++]);
    } else if (i == w.current.size() || w.touching[j] < w.current[i]) {
      emit(ContactEvent::Kind::End, w.touching[j++]);
    } else {
      ++i;
      ++j;
    }
  }
  w.touching.swap(w.current);
  ++w.updates;
  // Ends of destroyed colliders went first; slot reuse may interleave them with the rest.
  if (ends > 0) {
    std::stable_sort(out.begin(), out.end(), [](const ContactEvent& x, const ContactEvent& y) {
      if (x.a.collider != y.a.collider) return x.a.collider < y.a.collider;
      return x.b.collider < y.b.collider;
    });
  }
}

std::vector<ColliderId> CollisionWorld::OverlapSphere(Vec3 centre, float radius,
                                                      uint32_t layerMask) const {
  std::vector<ColliderId> out;
  OverlapSphere(centre, radius, layerMask, out);
  return out;
}

void CollisionWorld::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask,
                                   std::vector<ColliderId>& out) const {
  OverlapSphere(centre, radius, layerMask, out, nullptr, nullptr);
}

void CollisionWorld::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask, std::vector<ColliderId>& out,
                                   DescFilter keep, const void* context) const {
  out.clear();
  if (!IsFinite(centre) || !(radius >= 0 && std::isfinite(radius))) {
    impl_->Warn("OverlapSphere: centre must be finite and radius >= 0");
    return;
  }
  Impl& w = *impl_;
  w.candidates.clear();
  w.grid.Query({centre - Vec3(radius), centre + Vec3(radius)}, w.candidates);
  std::sort(w.candidates.begin(), w.candidates.end());
  for (int index : w.candidates) {
    const Impl::Collider& c = w.slots[index].collider;
    if (c.desc.enabled && MaskHasLayer(layerMask, c.desc.layer) && (!keep || keep(c.desc, context)) &&
        c.geometry.OverlapsSphere(centre, radius))
      out.push_back(w.IdOf(index));
  }
}

std::optional<RayHit> CollisionWorld::Raycast(Vec3 origin, Vec3 direction,
                                              uint32_t layerMask) const {
  const float len = glm::length(direction);
  if (!IsFinite(origin) || !std::isfinite(len) || len < 1e-12f) {
    impl_->Warn("Raycast: origin must be finite and direction non-zero");
    return std::nullopt;
  }
  const Vec3 dir = direction / len;
  Impl& w = *impl_;
  w.RefreshTree();
  w.candidates.clear();
  ProxyCollector collector;
  collector.slots = &w.candidates;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * kRayLength);
  for (int i = 0; i < 3; ++i) {
    collector.m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
    collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0.0f;
  }
  collector.m_lambda_max = kRayLength;
  w.broadphase.rayTest(from, to, collector);
  // Lowest id wins a tie, whatever order the tree gave.
  std::sort(w.candidates.begin(), w.candidates.end());
  std::optional<RayHit> best;
  for (int index : w.candidates) {
    const Impl::Collider& c = w.slots[index].collider;
    if (!c.desc.enabled || !MaskHasLayer(layerMask, c.desc.layer)) continue;
    const auto hit = c.geometry.Raycast(origin, dir, kRayLength);
    if (!hit || (best && hit->distance >= best->distance)) continue;
    best = RayHit{origin + dir * hit->distance, hit->normal, hit->distance, w.IdOf(index),
                  c.desc.body != 0 ? c.desc.body : c.desc.entity};
  }
  return best;
}

Vec3 CollisionWorld::ClosestPoint(ColliderId id, Vec3 position) const {
  const Impl::Collider* c = impl_->Get(id, "ClosestPoint");
  return c ? c->geometry.ClosestPoint(position) : position;
}

}  // namespace mf
