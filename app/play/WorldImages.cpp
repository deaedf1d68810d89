/*
 * Walks the scene tree from its roots and turns each active Image outside a canvas into a flat
 * quad at its projected screen point. Collect empties the layer and settles the camera and scale,
 * Visit goes depth first so a parent's quads come before its children's, and Add places and sizes
 * one quad.
 */
#include "app/play/WorldImages.h"

#include "app/play/UiConversions.h"
#include "platform/core/World.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace mf {

namespace {

struct ImageWalk {
  const Camera& cam;
  float scale;
  gfx::UiLayer& layer;

  // The scene order of World::FindAll without its list; inactive branches are skipped. Images
  // under a canvas are the interface's to draw.
  void Visit(const Entity& e) const {
    if (!e.activeInHierarchy()) return;
    for (const auto& c : e.components())
      if (const Image* img = detail::ComponentAs<Image>(c.get());
          img && img->isActiveAndEnabled() && !e.GetComponentInParent<Canvas>())
        Add(*img);
    for (const Entity* child : e.children()) Visit(*child);
  }

  void Add(const Image& img) const {
    const Vec3 at = cam.WorldToScreenPoint(img.transform().position());
    if (at.z <= 0) return;  // behind the camera
    const auto* rt = img.GetComponent<RectTransform>();
    // Distance does not shrink the size, only the screen's height scales it: at 960 pixels high
    // the scale is 0.5, so the default 100 by 16 becomes 50 by 8.
    const Vec2 size = (rt ? rt->sizeDelta : WorldImages::kDefaultSize) * scale;
    gfx::UiImage quad;
    quad.rect = {at.x - size.x * 0.5f, at.y - size.y * 0.5f, size.x, size.y};
    quad.color = img.color;
    quad.fillAmount = img.fillAmount();
    quad.fillMethod = ToDraw(img.fillMethod);
    layer.items.emplace_back(quad);
  }
};

}  // namespace

void WorldImages::Collect(World& world, Vec2 screen, gfx::UiLayer& layer) {
  // Cleared before the camera check, so a frame without a camera keeps no old quads.
  layer.items.clear();
  const Camera* cam = Camera::Main();
  if (!cam) return;
  const ImageWalk walk{*cam, screen.y / kReferenceHeight, layer};
  for (const Entity* root : world.roots()) walk.Visit(*root);
}

}  // namespace mf
