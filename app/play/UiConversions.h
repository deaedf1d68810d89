// The engine's interface values as the renderer takes them.
#pragma once

#include "app/window/RenderFrame.h"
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

}  // namespace mf
