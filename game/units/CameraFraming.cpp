/*
 * Searches a grid of view offsets for the first one that hides no required point, or failing that
 * the one that hides fewest. Fit collects the points and the interface rectangles once, then has
 * each candidate place scored by projecting the points through a trial view. The camera receives
 * only the winning offset. LateUpdate repeats the search when the screen size differs from the one
 * last fitted, so moved grounds or slots alone do not trigger it.
 */
#include "game/units/CameraFraming.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game/units/PlayerSpot.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/log/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/math/CameraMath.h"
#include "platform/nav/NavWalkable.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/Screen.h"
#include "platform/ui/UISystem.h"

namespace mf {

namespace {

constexpr float kStep = 0.5f;  // world units between the places tried
constexpr float kReferenceHeight = 1920;
constexpr float kSlotRadius = 0.8f;  // world units: the pad around a slot's point

void AddBox(const Mat4& world, Vec3 half, std::vector<Vec3>& out) {
  // The three low bits of i pick the signs of x, y and z, giving all eight corners: i = 5 is (+x,
  // -y, +z).
  for (int i = 0; i < 8; ++i)
    out.push_back(Vec3(world * Vec4(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z, 1)));
}

}  // namespace

void CameraFraming::LateUpdate() {
  if (fitted_ && Screen::Size() == fittedFor_) return;
  Fit();
}

std::vector<Vec3> CameraFraming::Points() const {
  std::vector<Vec3> points;
  for (const NavWalkable* ground : world().FindAll<NavWalkable>(false)) {
    if (!ground->isActiveAndEnabled()) continue;
    AddBox(ground->transform().localToWorld(), ground->size * 0.5f, points);
  }
  for (const PlayerSpot* spot : world().FindAll<PlayerSpot>(false)) {
    if (!spot->isActiveAndEnabled()) continue;
    const Vec3 at = spot->SpotPosition();
    for (const Vec3 edge : {Vec3(0, 0, 0), Vec3(-kSlotRadius, 0, 0), Vec3(kSlotRadius, 0, 0), Vec3(0, 0, -kSlotRadius)})
      points.push_back(at + edge);
    points.push_back(at + Vec3(0, unitHeight, 0));
  }
  for (const Ref<Entity>& ref : framed) {
    const Entity* e = ref.get();
    if (!e || !e->activeInHierarchy()) continue;
    // The mesh's matrix is applied to a unit cube, hence the half size of 0.5; an entity without a
    // mesh counts as a single point.
    if (const MeshRenderer* m = e->GetComponent<MeshRenderer>()) AddBox(m->worldMatrix(), Vec3(0.5f), points);
    else points.push_back(e->transform().position());
  }
  return points;
}

int CameraFraming::Violations(std::vector<Vec3>& points, const std::vector<Rect>& clear, const CameraView& view,
                              float pad, int enough) {
  // One matrix per place tried: the same sums as the camera's world-to-screen, without
  // moving the camera or building the matrices again for every point.
  const Mat4 toView = ViewMatrix(view);
  const Mat4 toClip = ProjectionMatrix(view) * toView;
  const float w = view.viewportWidth, h = view.viewportHeight;
  const auto hidden = [&](const Vec3& p) {
    const Vec4 clip = toClip * Vec4(p, 1.0f);
    const float depth = (toView * Vec4(p, 1.0f)).z;
    // A point behind the camera could still project inside the screen, and a w near zero would
    // blow up the division below, so both count as hidden.
    if (depth <= 0 || std::abs(clip.w) < 1e-7f) return true;
    // Maps the range -1 to 1 onto pixels: on a width of 1080, a ratio of 0 lands at 540.
    const Vec2 s((clip.x / clip.w + 1.0f) * 0.5f * w, (clip.y / clip.w + 1.0f) * 0.5f * h);
    if (s.x < pad || s.y < pad || s.x > w - pad || s.y > h - pad) return true;
    for (const Rect& r : clear)
      if (s.x >= r.min.x - pad && s.x <= r.max.x + pad && s.y >= r.min.y - pad && s.y <= r.max.y + pad) return true;
    return false;
  };
  // The count does not depend on the order of the points, so the hidden ones move to the
  // front: neighbouring places hide mostly the same points, and reach `enough` sooner.
  int bad = 0;
  // Points before index `bad` are the hidden ones found so far. The swap exchanges a new one with
  // a point already tested, so none is skipped or counted twice.
  for (size_t i = 0; i < points.size() && bad < enough; ++i)
    if (hidden(points[i])) std::swap(points[i], points[size_t(bad++)]);
  return bad;
}

int CameraFraming::Fit() {
  Camera* camera = GetComponent<Camera>();
  // fitted_ stays false here, so LateUpdate tries again next frame.
  if (!camera) return 0;
  const Vec2 screen = Screen::Size();
  std::vector<Rect> clear;
  if (UISystem* ui = UISystem::Find())
    for (const Ref<Entity>& ref : keepClear)
      if (const Entity* e = ref.get(); e && e->activeInHierarchy())
        if (auto rect = ui->ScreenRect(*e)) clear.push_back(*rect);
  std::vector<Vec3> points = Points();
  // Scales the margin with screen height: 12 becomes 6 pixels on a screen 960 high.
  const float pad = margin * screen.y / kReferenceHeight;
  // The old offset is cleared before the view is read, so `home` is the designer's place and fits
  // do not add up.
  camera->viewOffset = Vec3(0.0f);
  CameraView view = camera->view();
  const Vec3 home = view.position;
  const Vec3 back = -transform().forward(), up = transform().up(), right = transform().right();
  int best = -1;
  Vec3 bestAt = home;
  // The least change that shows everything: nearest first, sliding before backing away.
  std::vector<float> slides, sides;
  // Gives 0, 0.5, -0.5, 1, -1 and so on; the small tolerance keeps rounding from dropping the last
  // step.
  for (float d = 0; d <= maxSlide + 1e-3f; d += kStep) {
    slides.push_back(d);
    if (d > 0) slides.push_back(-d);
  }
  for (float d = 0; d <= maxSideSlide + 1e-3f; d += 2 * kStep) {
    sides.push_back(d);
    if (d > 0) sides.push_back(-d);
  }
  // With the default limits this is at most 49 pulls, 9 sides and 25 slides, or 11025 places,
  // which is why the early exits matter.
  for (float pull = 0; pull <= maxPullBack + 1e-3f && best != 0; pull += kStep)
    for (float side : sides) {
      for (float slide : slides) {
        const Vec3 at = home + back * pull + up * slide + right * side;
        view.position = at;
        // The first place is counted in full to set a baseline. Later counts stop at the best so
        // far, and as a tie does not replace it, the earlier place wins.
        const int bad = Violations(points, clear, view, pad, best < 0 ? std::numeric_limits<int>::max() : best);
        if (best < 0 || bad < best) {
          best = bad;
          bestAt = at;
        }
        if (bad == 0) break;
      }
      if (best == 0) break;
    }
  camera->viewOffset = bestAt - home;
  if (best > 0)
    Engine::Current().log().Warning("camera: " + std::to_string(best) + " points of the path, the slots or the gate stay "
                                    "hidden at " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
  // Recorded even when points stay hidden, so a size that cannot be fitted is searched and warned
  // about once, not every frame.
  fittedFor_ = screen;
  fitted_ = true;
  // `best` is still -1 if a negative limit left no place to try; the caller then gets 0.
  return std::max(best, 0);
}

}  // namespace mf

using mf::CameraFraming;
MF_TYPE(CameraFraming, mf::Component) {
  t.Field("framed", &CameraFraming::framed);
  t.Field("keepClear", &CameraFraming::keepClear);
  t.Field("margin", &CameraFraming::margin);
  t.Field("maxPullBack", &CameraFraming::maxPullBack);
  t.Field("maxSlide", &CameraFraming::maxSlide);
  t.Field("maxSideSlide", &CameraFraming::maxSideSlide);
  t.Field("unitHeight", &CameraFraming::unitHeight);
}
