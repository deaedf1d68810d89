// Layers (0-31) and the bit masks that pick them for queries.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace mf {

inline constexpr uint32_t kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
/// The layer of objects that rays ignore unless a mask names it.
inline constexpr uint32_t kIgnoreRaycastLayer = 2;

/// The mask bit of `layer`; 0 for a layer outside 0-31.
[[nodiscard]] constexpr uint32_t LayerBit(uint32_t layer) {
  return layer < kLayerCount ? (1u << layer) : 0u;
}

/// True if `mask` selects `layer`.
[[nodiscard]] constexpr bool MaskHasLayer(uint32_t mask, uint32_t layer) {
  return (mask & LayerBit(layer)) != 0;
}

/// The mask selecting exactly the given layers.
[[nodiscard]] constexpr uint32_t LayerMaskOf(std::initializer_list<uint32_t> layers) {
  uint32_t mask = 0;
  for (uint32_t layer : layers) mask |= LayerBit(layer);
  return mask;
}

/// What a ray cast hits when no mask is given: every layer but the ignore-raycast one.
inline constexpr uint32_t kDefaultRaycastMask = kAllLayers & ~LayerBit(kIgnoreRaycastLayer);

}  // namespace mf
