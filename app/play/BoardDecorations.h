// Feedback on the board that is only drawn, never made of entities, so nothing the rules, the
// driver's `find` or the autoplayer count changes and no collider moves: every unit's kind
// number as a badge; locked slots as dimmed pads with a lock; the next kind's see-through
// image over an equal unit while a unit is carried onto it; and every merge's flight, where
// images of the two units fly together and pop in a burst of sparks and the new unit's
// meshes bounce once.
#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include "app/window/RenderFrame.h"
#include "game/units/MergeController.h"
#include "platform/math/Math.h"

namespace mf {

class Entity;

class BoardDecorations {
 public:
  /// Seconds of real time of a merge's parts: the images' flight, the pop and burst after
  /// it, and the new unit's bounce (from the merge on).
  static constexpr double kFlightSeconds = 0.3;
  static constexpr double kPopSeconds = 0.5;
  static constexpr double kBounceSeconds = 0.45;
  /// World units above a unit's feet where its badge and the merge's meeting point sit.
  static constexpr float kBadgeHeight = 2.25f;
  /// Alpha of the next kind's image while a merge is offered.
  static constexpr float kGhostAlpha = 0.45f;

  /// Listens to the game's merges while it lives.
  BoardDecorations();
  ~BoardDecorations();
  BoardDecorations(const BoardDecorations&) = delete;
  BoardDecorations& operator=(const BoardDecorations&) = delete;

  /// A merge happened at real time `now` (seconds).
  void Merged(const MergeController::Merged& merge, double now);

  /// Adds this frame's drawings at real time `now`: meshes to `frame.meshes`, badges and
  /// lock icons to `layer`, for a screen of `screen` pixels. Needs the main camera.
  void Decorate(gfx::RenderFrame& frame, gfx::UiLayer& layer, double now, Vec2 screen);

  /// True while a new unit bounces; `Bounce` then gives the extra transform of a mesh of
  /// `owner` (identity for meshes of other entities).
  [[nodiscard]] bool Bouncing(double now) const;
  [[nodiscard]] Mat4 Bounce(const Entity* owner, double now) const;

  /// Entities with this tag are drawn as a soft shaft of light instead of their flat shape (the
  /// new-kind showcase's column).
  static constexpr const char* kLightShaftTag = "LightShaft";
  /// Appends the shaft for one mesh `column` (a see-through cylinder): nested shells that grow
  /// fainter outward and upward.
  static void AddLightShaft(gfx::RenderFrame& frame, const gfx::MeshDraw& column);

  /// Merges still being drawn.
  [[nodiscard]] size_t ActiveMerges(double now) const;

 private:
  struct Part {  // one mesh of a unit template, relative to the template's root
    gfx::MeshShape shape;
    Mat4 local;
    Color color;
  };
  struct Flight {
    double start = -1;
    Vec3 carriedAt{0.0f}, partnerAt{0.0f};
    int kind = 0;
    const Entity* next = nullptr;  // compared, never followed: it may be gone
  };
  const std::vector<Part>& PartsOf(const Entity& unitTemplate);
  static void Gather(const Entity& e, const Mat4& rootInverse, std::vector<Part>& out);
  void AddImage(gfx::RenderFrame& frame, const Entity& unitTemplate, const Mat4& at, float alpha);
  void AddBadge(gfx::UiLayer& layer, Vec3 world, int kind, float scale, float alpha) const;
  void AddBoard(gfx::RenderFrame& frame, gfx::UiLayer& layer, double now, float scale);
  void AddFlights(gfx::RenderFrame& frame, double now);

  std::array<Flight, 8> flights_{};
  size_t nextFlight_ = 0;
  std::unordered_map<const Entity*, std::vector<Part>> parts_;  // by template, for the current board
  const void* board_ = nullptr;  // the slot manager the cache is for
  double lastNow_ = 0;           // real time of the last frame drawn: a merge's start
};

}  // namespace mf
