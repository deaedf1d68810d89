/*
 * Turns the active images that lie under no Canvas into flat quads at the place where the main
 * camera sees them, all in one layer, which stays empty without a camera.
 */
#include "app/play/WorldImages.h"

#include "app/play/UiConversions.h"
#include "platform/core/World.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace mf {

gfx::UiLayer WorldImages::Collect(World& world, Vec2 screen) {
  gfx::UiLayer layer;
  const Camera* cam = Camera::Main();
  if (!cam) return layer;
  // Only the height counts, so a wider window does not enlarge the images.
  const float scale = screen.y / kReferenceHeight;
  for (Image* img : world.FindAll<Image>(false)) {
    if (!img->isActiveAndEnabled() || img->entity().GetComponentInParent<Canvas>()) continue;
    const Vec3 at = cam->WorldToScreenPoint(img->transform().position());
    if (at.z <= 0) continue;  // behind the camera
    const auto* rt = img->GetComponent<RectTransform>();
    const Vec2 size = (rt ? rt->sizeDelta : kDefaultSize) * scale;
    gfx::UiImage quad;
    // Centred on the projected point: a size of 40 by 20 at (100, 50) starts at (80, 40).
    quad.rect = {at.x - size.x * 0.5f, at.y - size.y * 0.5f, size.x, size.y};
    quad.color = img->color;
    quad.fillAmount = img->fillAmount();
    quad.fillMethod = ToDraw(img->fillMethod);
    layer.items.emplace_back(quad);
  }
  return layer;
}

}  // namespace mf
