/*
 * Keeps a process-wide list of enabled cameras, picks the main one from it on demand, and turns a
 * camera's pose, lens fields and the screen size into a view. OnEnable and OnDisable maintain the
 * list that Main() scans. The point and ray conversions build a fresh view on each call, so they
 * follow the current pose and screen size.
 */
#include "platform/scene/Camera.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/scene/SceneOrder.h"
#include "platform/scene/Screen.h"

namespace mf {

namespace {
// Cameras between their OnEnable and OnDisable, of every running engine; Main() filters
// and orders them instead of walking the world on each call.
// Never freed, so a camera that outlives static destruction still finds it.
std::vector<Camera*>& Running() {
  static auto* running = new std::vector<Camera*>;
  return *running;
}
}  // namespace

// Erasing a camera that is not listed does nothing, so this is harmless after OnDisable and leaves
// no dangling pointer if OnDisable did not run.
Camera::~Camera() { std::erase(Running(), this); }

void Camera::OnEnable() { Running().push_back(this); }

void Camera::OnDisable() { std::erase(Running(), this); }

Camera* Camera::Main() {
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  Camera* main = nullptr;
  for (Camera* c : Running()) {
    // The list spans engines, so cameras of another world are skipped.
    if (&c->world() != &e->world() || !c->isActiveAndEnabled() || !c->entity().CompareTag("MainCamera") ||
        c->entity().destroyPending())
      continue;
    // The list is in enable order, so the scan compares scene order against the best candidate so
    // far.
    if (!main || SceneOrder::Before(*c, *main)) main = c;
  }
  return main;
}

CameraView Camera::view() const {
  CameraView v;
  v.position = transform().position() + viewOffset;
  v.rotation = transform().rotation();
  v.fieldOfViewDegrees = fieldOfView;
  v.nearPlane = nearClipPlane;
  v.farPlane = farClipPlane;
  const Vec2 size = Screen::Size();
  v.viewportWidth = size.x;
  v.viewportHeight = size.y;
  return v;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const { return WorldToScreen(view(), world); }
Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const { return ScreenToWorld(view(), screen); }
Ray Camera::ScreenPointToRay(const Vec2& pixel) const { return mf::ScreenPointToRay(view(), pixel); }

}  // namespace mf

using mf::Camera;
MF_TYPE(Camera, mf::Component) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Check("nearClipPlane", "a positive distance below farClipPlane",
          [](const Camera& c) { return c.nearClipPlane > 0 && c.nearClipPlane < c.farClipPlane; });
  t.Check("fieldOfView", "an angle in degrees within (0, 180)",
          [](const Camera& c) { return c.fieldOfView > 0 && c.fieldOfView < 180; });
}
