// The canvas scaler's "match width or height" rule: how many screen pixels one reference
// pixel of a canvas designed at refW × refH becomes on a screenW × screenH screen.
#pragma once

namespace mf::gfx {

/// exp2(lerp(log2(screenW / refW), log2(screenH / refH), match)); `match` is clamped to 0..1
/// (0 follows the width, 1 the height). Non-positive sizes give 1.
[[nodiscard]] float CanvasScale(float refW, float refH, float screenW, float screenH, float match);

}  // namespace mf::gfx
