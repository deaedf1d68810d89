// Builds the ad SDK's own full-screen panels in code: a top-most canvas and its images,
// labels and buttons. The panels belong to the SDK, not to any scene, so their canvas
// survives scene loads and sits above every game canvas.
#pragma once

#include <string>

#include "platform/math/Math.h"

namespace mf {

class Button;
class Entity;
class Image;
class Text;
class World;

/// Where an element sits in its parent, in reference pixels (1080 x 1920).
struct AdWidgetPlace {
  Vec2 anchorMin{0, 0};
  Vec2 anchorMax{1, 1};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{0, 0};
  Vec2 pivot{0.5f, 0.5f};

  /// Stretched over the whole parent.
  static AdWidgetPlace Fill() { return {}; }
  /// A `size` box whose pivot sits `offset` from the parent's point `anchor` (fractions).
  static AdWidgetPlace At(Vec2 anchor, Vec2 offset, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    return {anchor, anchor, offset, size, pivot};
  }
};

class AdOverlayWidgets {
 public:
  static constexpr int kSortingOrder = 30000;  // above every game canvas

  /// A new root canvas `name` at `kSortingOrder + layer` that survives scene loads.
  static Entity& CreateCanvas(World& world, const std::string& name, int layer);
  /// A child rectangle filled with `color`; it takes touches.
  static Image& AddImage(Entity& parent, const std::string& name, const AdWidgetPlace& place, Color color);
  /// A child label; it lets touches through.
  static Text& AddLabel(Entity& parent, const std::string& name, const AdWidgetPlace& place,
                        const std::string& text, float fontSize);
  /// A child button with a coloured background and a centred label named "Label".
  static Button& AddButton(Entity& parent, const std::string& name, const AdWidgetPlace& place,
                           const std::string& label, Color color);
  /// The interface language's text for `key` when the engine has a text catalog, else `fallback`.
  [[nodiscard]] static std::string Say(const std::string& key, const std::string& fallback);
};

}  // namespace mf
