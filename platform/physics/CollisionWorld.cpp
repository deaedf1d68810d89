#include "platform/physics/CollisionWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/Log.h"
#include "platform/physics/BulletPool.h"
#include "platform/physics/ColliderGeometry.h"

namespace mf {
namespace {

constexpr float kRayLength = 1e6f;     // world units: how far an "unlimited" ray reaches
constexpr float kMaxBoxMargin = 0.01f;  // world units: Bullet rounds box corners by this
// World units a collider's broadphase box is padded by, so small moves skip the tree update.
constexpr float kBoundsPadding = 0.25f;
constexpr int kPairStackRoom = 4096;  // node pairs (16 bytes each) per tree
constexpr size_t kPairCacheProxies = 64;  // 2016 pairs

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
  };
  struct Slot {
    uint32_t generation = 0;
    bool alive = false;
    Collider collider;
  };

  // Only pairs that could ever be a trigger contact enter the pair cache. Any change of the
  // fields it reads re-inserts the collider, so the cache never holds a stale verdict.
  struct PairFilter : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
      const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
      return CanTouch(impl->slots[o0->getUserIndex()].collider.desc,
                      impl->slots[o1->getUserIndex()].collider.desc);
    }
  };

  explicit Impl(Log* l) : log(l) {
    // Names the pool, so every program with a collision world links it (and installs it
    // before main).
    (void)BulletPool::Installed();
    // Most colliders move every step: pair them in one tree-against-tree pass per update
    // rather than one tree search per moved collider.
    broadphase.m_deferedcollide = true;
    // Pairs whose boxes parted are dropped at every update, not a tenth of them: a projectile
    // crossing a crowd leaves many behind, and each costs a narrowphase test while it stays.
    broadphase.m_cupdates = 100;
    // The pair update walks the trees with a stack that doubles whenever a crowd makes it
    // deeper; room for a deep one up front keeps a battle's steps from allocating.
    for (btDbvt& tree : broadphase.m_sets) tree.m_stkStack.reserve(kPairStackRoom);
    GrowPairCache();
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
  }

  // The pair cache grows its array and hash table together, doubling as pairs come; grown
  // once here to the pairs of a busy battle (with stand-in proxies that pair with anything,
  // before the filter is set), a battle's steps find the room there.
  void GrowPairCache() {
    std::vector<btBroadphaseProxy> stand(kPairCacheProxies);
    for (size_t i = 0; i < stand.size(); ++i) {
      stand[i].m_uniqueId = int(i) + 1;
      stand[i].m_collisionFilterGroup = stand[i].m_collisionFilterMask = -1;
    }
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    for (size_t i = 0; i < stand.size(); ++i)
      for (size_t j = i + 1; j < stand.size(); ++j) cache->addOverlappingPair(&stand[i], &stand[j]);
    for (size_t i = 0; i < stand.size(); ++i)
      for (size_t j = i + 1; j < stand.size(); ++j) cache->removeOverlappingPair(&stand[i], &stand[j], &dispatcher);
  }

  // Every pair the broadphase meets is decided here in closed form, exactly, by its two shapes
  // (ColliderGeometry::Overlaps), without Bullet's algorithms and manifolds: a battle's pairs are
  // balls, boxes and capsules, and a general convex solver costs far more per pair.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher&, const btDispatcherInfo&) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto* impl = static_cast<Impl*>(a->getUserPointer());
    const int ia = a->getUserIndex(), ib = b->getUserIndex();
    const Collider& ca = impl->slots[ia].collider;
    const Collider& cb = impl->slots[ib].collider;
    if (CanTouch(ca.desc, cb.desc) && ca.geometry.Overlaps(cb.geometry)) impl->current.push_back(PairKey(ia, ib));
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

  Collider* Get(ColliderId id, const char* what) {
    if (id.slot == 0 || id.slot > slots.size() || !slots[id.slot - 1].alive ||
        slots[id.slot - 1].generation != id.generation) {
      Warn(std::string(what) + ": unknown collider " + std::to_string(id.slot) + "/" +
           std::to_string(id.generation));
      return nullptr;
    }
    return &slots[id.slot - 1].collider;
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

  // Bullet keeps two trees of boxes, one of moving and one of resting colliders, and pairs the
  // moving one with itself and with the resting one, never the resting one with itself. A
  // collider that is neither a trigger nor under a body can only pair with one that is both;
  // kept in the resting tree for good, hundreds of them (enemies walking in a lane) never cost
  // a pair test between themselves. Every other collider is kept in the moving tree: left
  // there untold for a pair update, Bullet would move it to the resting one, and back at its
  // next move, at an allocation each way.
  static bool Passive(const ColliderDesc& d) { return !d.isTrigger && d.body == 0; }

  void Unlist(btDbvtProxy* p) {
    if (p->links[0]) p->links[0]->links[1] = p->links[1];
    else broadphase.m_stageRoots[p->stage] = p->links[1];
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
    p->links[0] = p->links[1] = nullptr;
  }

  void ToResting(btDbvtProxy* p) {
    Unlist(p);
    broadphase.m_sets[0].remove(p->leaf);
    p->leaf = broadphase.m_sets[1].insert(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), p);
    p->stage = btDbvtBroadphase::STAGECOUNT;
    btDbvtProxy*& resting = broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT];
    p->links[1] = resting;
    if (resting) resting->links[0] = p;
    resting = p;
    broadphase.m_needcleanup = true;
  }

  // Before each pair update: each collider in the tree its kind belongs to, and told.
  void SortTrees() {
    for (Slot& s : slots) {
      if (!s.alive || !s.collider.inWorld) continue;
      auto* p = static_cast<btDbvtProxy*>(s.collider.object->getBroadphaseHandle());
      const bool resting = p->stage == btDbvtBroadphase::STAGECOUNT;
      if (Passive(s.collider.desc)) {
        if (!resting) ToResting(p);
      } else if (p->stage != broadphase.m_stageCurrent) {
        broadphase.setAabb(p, btVector3(p->m_aabbMin), btVector3(p->m_aabbMax), &dispatcher);
      }
    }
  }

  // Queries and pairs only need the broadphase box to contain the shape; refit it, padded,
  // only when the shape has left it.
  void UpdateBounds(Collider& c) {
    btVector3 lo, hi;
    c.shape->getAabb(c.object->getWorldTransform(), lo, hi);
    auto* proxy = static_cast<btDbvtProxy*>(c.object->getBroadphaseHandle());
    const btVector3& fatLo = proxy->m_aabbMin;
    const btVector3& fatHi = proxy->m_aabbMax;
    if (fatLo.x() <= lo.x() && fatLo.y() <= lo.y() && fatLo.z() <= lo.z() &&
        hi.x() <= fatHi.x() && hi.y() <= fatHi.y() && hi.z() <= fatHi.z())
      return;
    const btVector3 pad(kBoundsPadding, kBoundsPadding, kBoundsPadding);
    if (proxy->stage != btDbvtBroadphase::STAGECOUNT || !Passive(c.desc)) {
      broadphase.setAabb(proxy, lo - pad, hi + pad, &dispatcher);
      return;
    }
    proxy->m_aabbMin = lo - pad;  // a resting one moves within the resting tree
    proxy->m_aabbMax = hi + pad;
    btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    broadphase.m_sets[1].update(proxy->leaf, box);
    broadphase.m_needcleanup = true;
  }

  // Takes the collider out of the world and puts it back when enabled, dropping every cached
  // pair and algorithm it had (they depend on its shape type and contact fields).
  void Relink(Collider& c) {
    if (c.inWorld) world.removeCollisionObject(c.object.get());
    c.inWorld = c.desc.enabled;
    if (c.inWorld) world.addCollisionObject(c.object.get());
  }

  // A query finds at most every collider, and a sparse battle touches fewer pairs than it
  // has colliders: with room for that many, the lists of a steady step never grow.
  void ReserveScratch() {
    auto keep = [n = count](auto& v) {
      if (v.capacity() < n) v.reserve(std::max(n, 2 * v.capacity()));
    };
    keep(candidates);
    keep(current);
    keep(touching);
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
  PairFilter filter;
  std::vector<Slot> slots;
  std::vector<int> freeSlots;          // reused last-freed first: deterministic
  size_t count = 0;
  std::vector<uint64_t> touching;      // sorted pair keys as of the last UpdateContacts
  std::vector<uint64_t> current;       // scratch for UpdateContacts
  std::vector<ContactEvent> pendingEnds;  // of destroyed colliders, for the next update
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
  if (c->inWorld) impl_->world.removeCollisionObject(c->object.get());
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
  c->geometry = ColliderGeometry::Place(d.shape, d.centre, d.position, d.rotation, d.scale);
  impl_->MoveObject(*c);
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

  w.SortTrees();
  w.world.computeOverlappingPairs();
  btOverlappingPairCache* cache = w.broadphase.getOverlappingPairCache();
  w.current.clear();  // the touching pairs join it during the dispatch
  w.dispatcher.dispatchAllCollisionPairs(cache, w.world.getDispatchInfo(), &w.dispatcher);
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
  ProxyCollector collector;
  collector.slots = &w.candidates;
  w.broadphase.aabbTest(ToBt(centre - Vec3(radius)), ToBt(centre + Vec3(radius)), collector);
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
