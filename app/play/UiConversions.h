// The engine's interface and mesh values as the renderer takes them.
#pragma once

#include <string_view>

#include "app/window/RenderFrame.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"

namespace mf {

inline gfx::UiRect ToDraw(const Rect& r) { return {r.min.x, r.min.y, r.max.x - r.min.x, r.max.y - r.min.y}; }

inline gfx::FillMethod ToDraw(FillMethod f) {
  switch (f) {
    case FillMethod::Horizontal: return gfx::FillMethod::Horizontal;
    case FillMethod::Vertical: return gfx::FillMethod::Vertical;
    case FillMethod::Radial: return gfx::FillMethod::Radial;
    default: return gfx::FillMethod::None;
  }
}

/// The icon of an image's `sprite` name; None for "" (and for names the loader refused).
inline gfx::Icon IconFor(std::string_view sprite) {
  using gfx::Icon;
  if (sprite.empty()) return Icon::None;
  if (sprite == "coin") return Icon::Coin;
  if (sprite == "diamond" || sprite == "gem") return Icon::Diamond;
  if (sprite == "video") return Icon::Video;
  if (sprite == "settings") return Icon::Settings;
  if (sprite == "sound") return Icon::Sound;
  if (sprite == "vibration") return Icon::Vibration;
  if (sprite == "lock") return Icon::Lock;
  if (sprite == "hand") return Icon::Hand;
  if (sprite == "bolt") return Icon::Bolt;
  return Icon::None;
}

inline gfx::MeshShape ToDraw(MeshShape s) {
  switch (s) {
    case MeshShape::Box: return gfx::MeshShape::Box;
    case MeshShape::Sphere: return gfx::MeshShape::Sphere;
    case MeshShape::Capsule: return gfx::MeshShape::Capsule;
    case MeshShape::Cylinder: return gfx::MeshShape::Cylinder;
    case MeshShape::Plane: return gfx::MeshShape::Plane;
  }
  return gfx::MeshShape::Box;
}

/// The engine's shapes fit a unit cube scaled by their size; the renderer's capsule and
/// cylinder are 2 high and its plane 10 wide.
inline Mat4 UnitFit(MeshShape s) {
  switch (s) {
    case MeshShape::Capsule:
    case MeshShape::Cylinder: return glm::scale(Mat4(1.0f), Vec3(1, 0.5f, 1));
    case MeshShape::Plane: return glm::scale(Mat4(1.0f), Vec3(0.1f, 1, 0.1f));
    default: return Mat4(1.0f);
  }
}

/// `world * UnitFit(s)` without the matrix product: the fit only scales the columns.
inline Mat4 FitToUnit(const Mat4& world, MeshShape s) {
  Mat4 out = world;
  switch (s) {
    case MeshShape::Capsule:
    case MeshShape::Cylinder: out[1] *= 0.5f; break;
    case MeshShape::Plane:
      out[0] *= 0.1f;
      out[2] *= 0.1f;
      break;
    default: break;
  }
  return out;
}

}  // namespace mf
