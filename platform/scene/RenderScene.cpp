/*
 * Flattens the live world into plain draw lists. Collect empties the previous frame's contents,
 * takes the main camera's view, then copies each active mesh with its animated matrix and
 * inherited outline, and each active trail that has points. Both helpers climb from the entity
 * through its parents.
 */
#include "platform/scene/RenderScene.h"

#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Outline.h"

namespace mf {

namespace {

// A disabled outline does not end the search, so one further up can still apply. Posed differs:
// there the nearest animator decides even when it is inactive.
const Outline* NearestOutline(const Entity& e) {
  for (const Entity* p = &e; p; p = p->parent())
    if (const Outline* o = p->GetComponent<Outline>()) {
      if (o->isActiveAndEnabled()) return o;
    }
  return nullptr;
}

// The nearest animator's pose (offset, turn about +Y, uniform scale) moves everything below
// it, in that animator's own axes.
Mat4 Posed(const Entity& e, const Mat4& world) {
  for (const Entity* p = &e; p; p = p->parent())
    if (Animator* a = p->GetComponent<Animator>()) {
      if (!a->isActiveAndEnabled()) return world;
      const AnimPose pose = a->pose();
      if (pose == AnimPose{}) return world;
      const Mat4 frame = p->transform().localToWorld();
      const Mat4 local = glm::translate(Mat4(1.0f), pose.offset) *
                         glm::rotate(Mat4(1.0f), glm::radians(pose.turnDegrees), Vec3(0, 1, 0)) *
                         glm::scale(Mat4(1.0f), Vec3(pose.scale));
      // Read from the right: world goes into the animator's axes, is posed there and comes back.
      // With an unrotated, unscaled animator at x = 5 and a pose scale of 2, a point at x = 6 is 1
      // away, becomes 2 away and ends at x = 7.
      return frame * local * glm::inverse(frame) * world;
    }
  return world;
}

}  // namespace

void RenderScene::Collect(World& world) {
  meshes.clear();
  trails.clear();
  camera.reset();
  if (Camera* main = Camera::Main()) camera = main->view();
  for (MeshRenderer* m : world.FindAll<MeshRenderer>(false)) {
    if (!m->isActiveAndEnabled()) continue;
    MeshDraw d;
    d.shape = m->shape;
    d.world = Posed(m->entity(), m->worldMatrix());
    d.color = m->color;
    d.castShadow = m->castShadow;
    if (const Outline* o = NearestOutline(m->entity())) {
      d.outlined = true;
      d.outlineColor = o->outlineColor;
      d.outlineWidth = o->width;
    }
    meshes.push_back(d);
  }
  for (TrailRenderer* t : world.FindAll<TrailRenderer>(false)) {
    if (!t->isActiveAndEnabled() || t->points().empty()) continue;
    TrailDraw d;
    d.width = t->width;
    d.color = t->color;
    d.points.reserve(t->points().size() + 1);
    for (const TrailPoint& p : t->points()) d.points.push_back(p.position);
    // The head follows the entity between LateUpdates (moves made after them).
    const Vec3 head = t->transform().position();
    // back() is valid because trails without points were skipped above; the distance test avoids a
    // zero-length last segment.
    if (glm::distance(d.points.back(), head) > 1e-5f) d.points.push_back(head);
    trails.push_back(std::move(d));
  }
}

}  // namespace mf
