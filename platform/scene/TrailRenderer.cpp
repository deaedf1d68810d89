/*
 * Each LateUpdate expires old points at the front of the list by advancing first_, then adds the
 * entity's position at the back or moves the newest point there.
 */
#include "platform/scene/TrailRenderer.h"

#include "platform/core/DataLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"

namespace mf {

void TrailRenderer::OnEnable() {
  Clear();
  if (Engine* e = Engine::TryCurrent())
    if (auto* r = e->Find<RendererRegistry>()) r->Join(*this);
}

void TrailRenderer::OnDisable() {
  Clear();
  if (registrySlot_.registry) registrySlot_.registry->Leave(*this);
}

void TrailRenderer::LateUpdate() {
  const double now = world().time().time;
  while (first_ < points_.size() && now - points_[first_].time > double(time)) ++first_;
  // Erasing waits until at least half the list has expired, so it moves no more points than it
  // drops: with 10 points it runs once 5 are dead.
  if (first_ > 0 && 2 * first_ >= points_.size()) {
    points_.erase(points_.begin(), points_.begin() + std::ptrdiff_t(first_));
    first_ = 0;
  }
  const Vec3 p = transform().position();
  // The emptiness test comes first because back() needs a live point. At the default distance of 0
  // a resting entity also adds a point each time.
  if (first_ == points_.size() || glm::distance(points_.back().position, p) >= minVertexDistance)
    points_.push_back({p, now});
  else
    points_.back() = {p, now};  // keep the head on the entity while it barely moves
}

}  // namespace mf

using mf::TrailRenderer;
MF_TYPE(TrailRenderer, mf::Component) {
  t.Field("time", &TrailRenderer::time);
  // A point stays this long: beyond the bound a moving trail would only grow.
  t.Check("time", "seconds, 0 to 3600", [](const TrailRenderer& r) { return mf::DataLimits::Seconds(r.time); });
  t.Field("width", &TrailRenderer::width);
  t.Field("color", &TrailRenderer::color);
  t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
  t.Property("pointCount", [](const TrailRenderer& r) { return int(r.points().size()); });
  t.Method("Clear", &TrailRenderer::Clear);
}
