#include "platform/scene/RenderScene.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/KeepStorage.h"
#include "platform/core/World.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Outline.h"
#include "platform/scene/ParticleBurst.h"
#include "platform/scene/RendererRegistry.h"

namespace mf {

namespace {

// What GetComponent<T> gives, with T's type record read once per collection instead of once
// per component looked at (most meshes' entities and parents hold neither kind asked for).
template <class T>
T* FirstOf(const Entity& e, const TypeInfo& want) {
  for (const auto& c : e.components()) {
    const TypeInfo& have = c->type();
    if (&have == &want) return static_cast<T*>(c.get());
    if (have.registered && want.registered) {
      if (have.IsA(want)) return static_cast<T*>(c.get());
    } else if (T* t = dynamic_cast<T*>(c.get())) {
      return t;
    }
  }
  return nullptr;
}

// The first entity from `e` upward where `Rule` finds something, and what it found there. A
// unit's meshes are siblings or cousins that come one after another in the registry, so the
// answer for the last parent asked is kept; nothing changes while a scene is collected.
template <class Rule>
class NearestUp {
 public:
  using Found = typename Rule::Found;

  Found From(const Entity& e) {
    if (Found f = rule_.At(e)) return f;
    const Entity* p = e.parent();
    if (!p) return Found{};
    if (p != parent_) {
      parent_ = p;
      found_ = Walk(*p);
    }
    return found_;
  }

 private:
  Found Walk(const Entity& from) const {
    for (const Entity* p = &from; p; p = p->parent())
      if (Found f = rule_.At(*p)) return f;
    return Found{};
  }

  Rule rule_;
  const Entity* parent_ = nullptr;
  Found found_{};
};

// The nearest enabled outline: a disabled one lets the next one up show.
struct OutlineRule {
  using Found = const Outline*;
  const TypeInfo& type = TypeOf<Outline>();
  [[nodiscard]] Found At(const Entity& e) const {
    const Outline* o = FirstOf<Outline>(e, type);
    return o && o->isActiveAndEnabled() ? o : nullptr;
  }
};

// The nearest animator, enabled or not, with its entity.
struct AnimatorRule {
  struct Found {
    Animator* animator = nullptr;
    const Entity* at = nullptr;
    explicit operator bool() const { return animator != nullptr; }
  };
  const TypeInfo& type = TypeOf<Animator>();
  [[nodiscard]] Found At(const Entity& e) const { return {FirstOf<Animator>(e, type), &e}; }
};

// The nearest animator's pose (offset, turn about +Y, uniform scale) moves everything below
// it, in that animator's own axes. A unit's meshes come one after another in the registry:
// the move of their animator is worked out once for all of them.
class PoseMoves {
 public:
  [[nodiscard]] Mat4 Posed(const Entity& e, const Mat4& world) {
    const Mat4* move = MoveOf(e);
    return move ? *move * world : world;
  }

 private:
  const Mat4* MoveOf(const Entity& e) {
    const auto [a, p] = animators_.From(e);
    if (!a) return nullptr;
    if (a == last_) return moves_ ? &move_ : nullptr;
    last_ = a;
    moves_ = false;
    if (!a->isActiveAndEnabled()) return nullptr;
    const AnimPose pose = a->pose();
    if (pose == AnimPose{}) return nullptr;
    const Mat4 frame = p->transform().localToWorld();
    const Mat4 local = glm::translate(Mat4(1.0f), pose.offset) *
                       glm::rotate(Mat4(1.0f), glm::radians(pose.turnDegrees), Vec3(0, 1, 0)) *
                       glm::scale(Mat4(1.0f), Vec3(pose.scale));
    move_ = frame * local * glm::inverse(frame);
    moves_ = true;
    return &move_;
  }

  NearestUp<AnimatorRule> animators_;
  const Animator* last_ = nullptr;  // within one collection, where nothing moves
  bool moves_ = false;
  Mat4 move_{1.0f};
};

}  // namespace

void RenderScene::Collect(Engine& engine) {
  meshes.clear();
  camera.reset();
  if (Camera* main = Camera::Main()) camera = main->view();
  const RendererRegistry* registry = engine.Find<RendererRegistry>();
  if (!registry) {
    ResizeKeepingStorage(trails, spareTrails_, 0);
    return;
  }
  meshes.reserve(registry->meshes().size());
  PoseMoves moves;
  NearestUp<OutlineRule> outlines;
  for (MeshRenderer* m : registry->meshes()) {
    MeshDraw d;
    d.shape = m->shape;
    d.world = moves.Posed(m->entity(), m->worldMatrix());
    d.color = m->color;
    d.castShadow = m->castShadow;
    d.owner = &m->entity();
    if (const Outline* o = outlines.From(m->entity())) {
      d.outlined = true;
      d.outlineColor = o->outlineColor;
      d.outlineWidth = o->width;
    }
    meshes.push_back(d);
  }
  const double now = engine.world().time().time;
  for (const ParticleBurst* b : registry->bursts()) {
    Particle p;
    for (int i = 0; i < b->count; ++i) {
      if (!b->ParticleAt(i, now, p) || p.size <= 0) continue;
      MeshDraw d;
      d.shape = b->shape;
      d.world = glm::scale(glm::translate(Mat4(1.0f), p.position), Vec3(p.size));
      d.color = p.color;
      d.castShadow = false;
      meshes.push_back(d);
    }
  }
  size_t used = 0;
  for (TrailRenderer* t : registry->trails()) {
    if (t->points().empty()) continue;
    if (used == trails.size()) ResizeKeepingStorage(trails, spareTrails_, used + 1);
    TrailDraw& d = trails[used++];  // reused: its points keep their storage
    d.width = t->width;
    d.color = t->color;
    d.points.clear();
    for (const TrailPoint& p : t->points()) d.points.push_back(p.position);
    // The head follows the entity between LateUpdates (moves made after them).
    const Vec3 head = t->transform().position();
    if (glm::distance(d.points.back(), head) > 1e-5f) d.points.push_back(head);
  }
  ResizeKeepingStorage(trails, spareTrails_, used);
}

}  // namespace mf
