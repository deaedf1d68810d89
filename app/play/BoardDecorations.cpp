/*
 * Adds what the board shows on top of its units: kind badges, locks, a preview of the merge a drop
 * would make, and the flight, pop and bounce that follow one. Decorate is meant to run once a
 * frame; it appends to the frame and the layer and stores the time, which the merge callback then
 * uses as the start. Merges land in a fixed ring of flights, and each picture is worked out from
 * the time since that start, so nothing is stepped from frame to frame. The parts of unit
 * templates are cached until the board changes.
 */
#include "app/play/BoardDecorations.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/play/UiConversions.h"
#include "game/units/PickupController.h"
#include "game/units/PlayerController.h"
#include "game/units/PlayerSpot.h"
#include "game/units/PlayerSpotManager.h"
#include "game/core/TemplateListObj.h"
#include "platform/core/Entity.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MeshRenderer.h"

namespace mf {
namespace {

constexpr float kReferenceHeight = 960;  // screen pixels the badge sizes are given for
constexpr int kSparks = 12;
const Color kKindColours[] = {{0.55f, 0.60f, 0.66f, 1}, {0.31f, 0.50f, 0.85f, 1}, {0.25f, 0.66f, 0.42f, 1},
                              {0.89f, 0.62f, 0.16f, 1}, {0.84f, 0.33f, 0.28f, 1}, {0.62f, 0.36f, 0.80f, 1},
                              {0.15f, 0.66f, 0.72f, 1}, {0.90f, 0.76f, 0.20f, 1}};
const Color kLockedPad{0.33f, 0.35f, 0.39f, 1};  // dimmed, but solid: no see-through seams
const Color kLockIcon{0.92f, 0.92f, 0.95f, 0.9f};

// Kinds count from 1, so kind 1 takes the first colour; a kind past the eighth keeps the last one,
// and 0 or less the first.
Color KindColour(int kind) { return kKindColours[std::clamp(kind - 1, 0, int(std::size(kKindColours)) - 1)]; }

// Starts and stops gently: 0.25 gives about 0.16, 0.5 gives 0.5.
float Ease(float t) { return t * t * (3 - 2 * t); }

// The unit template of a kind, from the board's list of them.
const Entity* KindTemplate(const PlayerSpotManager* board, int kind) {
  if (!board || !board->allPlayers) return nullptr;
  for (const Ref<Entity>& t : board->allPlayers->objs)
    if (const Entity* e = t.get(); e && PlayerSpotManager::KindOf(e) == kind) return e;
  return nullptr;
}

// The equal unit a carried unit would merge with if dropped now, or none: the test of the
// drop itself (nearest open slot, its occupant of the same kind, within reach, a next kind).
const Entity* MergePartner(const PlayerSpotManager& board, const Entity& carried) {
  const PlayerSpot* target = board.GetClosestPlayerSpot(carried.transform().position());
  const Entity* partner = target ? target->occupant.get() : nullptr;
  const PlayerController* self = carried.GetComponent<PlayerController>();
  // The nearest slot may still hold the carried unit, which must not pair with itself. The
  // mergeResult test matters to AddBoard, which dereferences it without asking again.
  if (!partner || partner == &carried || !self || !self->mergeResult) return nullptr;
  if (PlayerSpotManager::KindOf(partner) != self->id) return nullptr;
  if (glm::distance(carried.transform().position(), partner->transform().position()) > MergeController::kMergeRange)
    return nullptr;
  return partner;
}

bool Under(const Entity* e, const Entity* root) {
  for (; e; e = e->parent())
    if (e == root) return true;
  return false;
}

}  // namespace

BoardDecorations::BoardDecorations() {
  // The hook is one static slot that holds this object's address, so there must be one
  // BoardDecorations at a time and it must stay where it is; the destructor empties the slot.
  MergeController::onMerged = [this](const MergeController::Merged& m) { Merged(m, lastNow_); };
}

BoardDecorations::~BoardDecorations() { MergeController::onMerged = nullptr; }

void BoardDecorations::Merged(const MergeController::Merged& merge, double now) {
  // The next entry is overwritten even if it is still playing, so a burst of merges drops the
  // oldest.
  Flight& f = flights_[nextFlight_];
  nextFlight_ = (nextFlight_ + 1) % flights_.size();
  f.start = now;
  f.carriedAt = merge.carriedAt;
  f.partnerAt = merge.partnerAt;
  f.kind = merge.kind;
  f.next = merge.next;
}

size_t BoardDecorations::ActiveMerges(double now) const {
  return size_t(std::count_if(flights_.begin(), flights_.end(), [now](const Flight& f) {
    // A negative start marks an unused entry. The flight with its pop and the bounce begin
    // together, so the longer of the two decides.
    return f.start >= 0 && now - f.start < std::max(kFlightSeconds + kPopSeconds, kBounceSeconds);
  }));
}

bool BoardDecorations::Bouncing(double now) const {
  return std::any_of(flights_.begin(), flights_.end(),
                     [now](const Flight& f) { return f.start >= 0 && f.next && now - f.start < kBounceSeconds; });
}

Mat4 BoardDecorations::Bounce(const Entity* owner, double now) const {
  for (const Flight& f : flights_) {
    const double t = now - f.start;
    if (f.start < 0 || !f.next || t >= kBounceSeconds || !Under(owner, f.next)) continue;
    // One squash-and-stretch about the unit's feet, settling back to its own size.
    const float k = float(t / kBounceSeconds);
    // s is 1 at both ends and 1.3 halfway, where w is about 0.88, so w × s × w stays 1 and the
    // unit keeps its volume.
    const float s = 1.0f + 0.6f * std::sin(k * 3.14159265f) * (1.0f - k);
    const float w = 1.0f / std::sqrt(s);
    // With its inverse this moves the feet to the origin for the scaling and back again, so they
    // stay on the ground. The anchor is a world position, so the result belongs in front of a
    // world matrix.
    const Mat4 about = glm::translate(Mat4(1.0f), f.partnerAt);
    return about * glm::scale(Mat4(1.0f), Vec3(w, s, w)) * glm::inverse(about);
  }
  return Mat4(1.0f);
}

const std::vector<BoardDecorations::Part>& BoardDecorations::PartsOf(const Entity& unitTemplate) {
  auto it = parts_.find(&unitTemplate);
  if (it != parts_.end()) return it->second;
  std::vector<Part>& parts = parts_[&unitTemplate];
  // The inverse takes the template's own placement out, leaving parts relative to its root, so
  // that AddImage can put them anywhere.
  Gather(unitTemplate, glm::inverse(unitTemplate.transform().localToWorld()), parts);
  return parts;
}

// The parts of a template that show: inactive branches (a look switched off) are left out.
void BoardDecorations::Gather(const Entity& e, const Mat4& rootInverse, std::vector<Part>& out) {
  // activeSelf is enough because the walk stops here and does not reach the children; an inactive
  // parent above the template does not hide it.
  if (!e.activeSelf()) return;
  if (const MeshRenderer* m = e.GetComponent<MeshRenderer>())
    out.push_back({ToDraw(m->shape), rootInverse * m->worldMatrix() * UnitFit(m->shape), m->color});
  for (const Entity* child : e.children()) Gather(*child, rootInverse, out);
}

void BoardDecorations::AddImage(gfx::RenderFrame& frame, const Entity& unitTemplate, const Mat4& at, float alpha) {
  for (const Part& p : PartsOf(unitTemplate)) {
    gfx::MeshDraw d;
    d.shape = p.shape;
    d.world = at * p.local;
    d.color = p.color;
    d.color.a *= alpha;
    frame.meshes.push_back(d);
  }
}

void BoardDecorations::AddBadge(gfx::UiLayer& layer, Vec3 world, int kind, float scale, float alpha) const {
  const Camera* cam = Camera::Main();
  if (!cam) return;
  const Vec3 at = cam->WorldToScreenPoint(world);
  if (at.z <= 0) return;
  const float side = 26 * scale;
  Color disc = KindColour(kind);
  disc.a *= alpha;
  gfx::UiImage back;
  // The dark back reaches 2 pixels further on each side: at scale 1 it is 30 wide behind a front
  // of 26.
  back.rect = {at.x - side * 0.5f - 2 * scale, at.y - side * 0.5f - 2 * scale, side + 4 * scale, side + 4 * scale};
  back.color = {0.08f, 0.09f, 0.12f, 0.85f * alpha};
  layer.items.emplace_back(back);
  gfx::UiImage front;
  front.rect = {at.x - side * 0.5f, at.y - side * 0.5f, side, side};
  front.color = disc;
  layer.items.emplace_back(front);
  gfx::UiText number;
  number.rect = front.rect;
  number.text = std::to_string(kind);
  number.fontSize = 20 * scale;
  number.bold = true;
  number.color = {1, 1, 1, alpha};
  layer.items.emplace_back(number);
}

void BoardDecorations::AddBoard(gfx::RenderFrame& frame, gfx::UiLayer& layer, double now, float scale) {
  const PlayerSpotManager* board = PlayerSpotManager::instance.get();
  if (!board) return;
  if (board != board_) {  // another level: its templates may differ
    board_ = board;
    // The cache is keyed by template address, so entries of the former board must not outlive it.
    parts_.clear();
  }
  const Camera* cam = Camera::Main();
  const PickupController* pickup = PickupController::instance.get();
  const Entity* carried = pickup ? pickup->currentPickedUpUnit.get() : nullptr;
  const Entity* partner = carried ? MergePartner(*board, *carried) : nullptr;
  for (const Ref<PlayerSpot>& ref : board->playerSpots) {
    const PlayerSpot* spot = ref.get();
    if (!spot || !spot->entity().activeInHierarchy()) continue;
    if (!spot->IsOpen()) {
      // A locked slot: its pad dimmed, and the lock over it.
      if (const Entity* pad = spot->content.get())
        if (const MeshRenderer* m = pad->GetComponent<MeshRenderer>()) {
          gfx::MeshDraw d;
          d.shape = ToDraw(m->shape);
          d.world = m->worldMatrix() * UnitFit(m->shape);
          d.color = kLockedPad;
          frame.meshes.push_back(d);
        }
      if (cam) {
        const Vec3 at = cam->WorldToScreenPoint(spot->SpotPosition() + Vec3(0, 0.2f, 0));
        if (at.z > 0) {
          gfx::UiImage lock;
          const float side = 24 * scale;
          lock.rect = {at.x - side * 0.5f, at.y - side * 0.5f, side, side};
          lock.color = kLockIcon;
          lock.icon = gfx::Icon::Lock;
          layer.items.emplace_back(lock);
        }
      }
      continue;
    }
    const Entity* unit = spot->occupant.get();
    // The partner's badge gives way to that of the merge's result, added at the end.
    if (!unit || !unit->activeInHierarchy() || unit == partner) continue;
    const int kind = PlayerSpotManager::KindOf(unit);
    if (kind > 0) AddBadge(layer, unit->transform().position() + Vec3(0, kBadgeHeight, 0), kind, scale, 1);
  }
  if (!carried) return;
  const int kind = PlayerSpotManager::KindOf(carried);
  // The carried unit has left its slot: its badge goes with it, unless the merge's shows.
  if (kind > 0 && !partner && !board->GetSpot(carried))
    AddBadge(layer, carried->transform().position() + Vec3(0, kBadgeHeight, 0), kind, scale, 1);
  if (!partner) return;
  // Over an equal unit within reach: the kind the merge would make, see-through above it.
  const Entity& result = *carried->GetComponent<PlayerController>()->mergeResult;
  const float bob = 0.12f * std::sin(float(now) * 4.0f);
  const Vec3 above = partner->transform().position() + Vec3(0, 2.9f + bob, 0);
  // Read from the right: the image is scaled, spun about its own upright axis at 1.5 radians a
  // second, then lifted into place, so it turns on the spot.
  const Mat4 at = glm::rotate(glm::translate(Mat4(1.0f), above), float(now) * 1.5f, Vec3(0, 1, 0)) *
                  glm::scale(Mat4(1.0f), Vec3(1.1f));
  AddImage(frame, result, at, kGhostAlpha);
  if (const PlayerController* next = result.GetComponent<PlayerController>())
    AddBadge(layer, above + Vec3(0, 1.5f, 0), next->id, scale, 0.9f);
}

void BoardDecorations::AddFlights(gfx::RenderFrame& frame, double now) {
  const PlayerSpotManager* board = PlayerSpotManager::instance.get();
  for (const Flight& f : flights_) {
    const double t = now - f.start;
    if (f.start < 0 || t >= kFlightSeconds + kPopSeconds) continue;
    const Vec3 meet = f.partnerAt + Vec3(0, kBadgeHeight * 0.6f, 0);
    if (t < kFlightSeconds) {
      // The two images fly from where the units stood to above the new one, shrinking.
      const Entity* old = KindTemplate(board, f.kind);
      // Without a template only the flying images are left out; the pop still plays.
      if (!old) continue;
      const float k = Ease(float(t / kFlightSeconds));
      for (const Vec3& from : {f.carriedAt, f.partnerAt}) {
        // Halfway through the flight k is 0.5: the image is midway to the meeting point, raised a
        // further 1.2 and at three quarters of its size.
        const Vec3 p = from + (meet - from) * k + Vec3(0, std::sin(k * 3.14159265f) * 1.2f, 0);
        const Mat4 at = glm::scale(glm::translate(Mat4(1.0f), p), Vec3(1.0f - 0.5f * k));
        AddImage(frame, *old, at, 0.85f);
      }
      continue;
    }
    // The pop: a flash that swells and fades, and sparks thrown out in the new kind's colour.
    const float k = float((t - kFlightSeconds) / kPopSeconds);
    gfx::MeshDraw flash;
    flash.shape = gfx::MeshShape::Sphere;
    // Grows from 0.4 to 2 while its alpha falls from 0.6 to 0, faster at first: at half time the
    // alpha is 0.15.
    flash.world = glm::scale(glm::translate(Mat4(1.0f), meet), Vec3(0.4f + 1.6f * k));
    flash.color = {1.0f, 0.97f, 0.80f, 0.6f * (1 - k) * (1 - k)};
    frame.meshes.push_back(flash);
    const Color spark = KindColour(f.kind + 1);
    const float ts = float(t - kFlightSeconds);
    for (int i = 0; i < kSparks; ++i) {
      const float a = float(i) * 2.3999632f;  // the golden angle spreads them evenly
      const float up = 2.5f + 1.5f * float(i % 3);
      const Vec3 v(std::cos(a) * 4.0f, up, std::sin(a) * 4.0f);
      // The path comes straight from ts in seconds: a steady sideways speed of 4, an upward speed
      // of 2.5, 4 or 5.5 by turns, and a fall of half of 9.8 times ts squared.
      const Vec3 p = meet + v * ts + Vec3(0, -4.9f * ts * ts, 0);
      gfx::MeshDraw d;
      d.shape = gfx::MeshShape::Sphere;
      d.world = glm::scale(glm::translate(Mat4(1.0f), p), Vec3(0.34f * (1 - k) + 0.04f));
      d.color = {spark.r, spark.g, spark.b, 1 - k * k};
      frame.meshes.push_back(d);
    }
  }
}

// Takes column as a pattern and appends 16 see-through copies, without adding column itself. It
// must not refer to an element of frame.meshes, since push_back may move those.
void BoardDecorations::AddLightShaft(gfx::RenderFrame& frame, const gfx::MeshDraw& column) {
  constexpr int kShells = 4, kSegments = 4;
  for (int shell = 0; shell < kShells; ++shell)
    for (int segment = 0; segment < kSegments; ++segment) {
      // The renderer's cylinder is 2 high about its centre: each segment is a quarter of it.
      const float widen = 1.0f + 0.45f * float(shell);
      // Centres at -0.75, -0.25, 0.25 and 0.75, with each piece 0.5 high, fill the cylinder from
      // -1 to 1.
      const float lift = -1.0f + (2.0f * float(segment) + 1.0f) / float(kSegments);
      gfx::MeshDraw d = column;
      d.world = column.world * glm::translate(Mat4(1.0f), Vec3(0, lift, 0)) *
                glm::scale(Mat4(1.0f), Vec3(widen, 1.0f / float(kSegments), widen));
      // Fades upwards in steps of a quarter and outwards by 1, 2, 5 and 10: the lowest inner piece
      // keeps 0.55 of the column's alpha, the highest outer one about 0.014.
      const float fade = (1.0f - float(segment) / float(kSegments)) / float(1 + shell * shell);
      d.color = {std::min(1.0f, column.color.r + 0.1f), std::min(1.0f, column.color.g + 0.1f), 1.0f,
                 column.color.a * 0.55f * fade};
      d.castShadow = false;
      d.outline.enabled = false;
      frame.meshes.push_back(d);
    }
}

void BoardDecorations::Decorate(gfx::RenderFrame& frame, gfx::UiLayer& layer, double now, Vec2 screen) {
  lastNow_ = now;
  // 960 pixels high gives 1 and 1920 gives 2; under 480 it stays at 0.5.
  const float scale = std::max(0.5f, screen.y / kReferenceHeight);
  AddBoard(frame, layer, now, scale);
  AddFlights(frame, now);
}

}  // namespace mf
