#include "platform/ads/AdOverlayWidgets.h"

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextCatalog.h"

namespace mf {

namespace {
// Copies the place unchanged into the new child's rectangle; AddImage and AddLabel then add their
// visible component to the returned entity.
Entity& AddElement(Entity& parent, const std::string& name, const AdWidgetPlace& place) {
  Entity& e = parent.world().CreateEntity(name, &parent);
  auto& rt = e.AddComponent<RectTransform>();
  rt.anchorMin = place.anchorMin;
  rt.anchorMax = place.anchorMax;
  rt.anchoredPosition = place.anchoredPosition;
  rt.sizeDelta = place.sizeDelta;
  rt.pivot = place.pivot;
  return e;
}
}  // namespace

Entity& AdOverlayWidgets::CreateCanvas(World& world, const std::string& name, int layer) {
  Entity& root = world.CreateEntity(name);
  // Layers order the SDK's own panels: layer 0 sorts at 30000 and layer 10 at 30010, so the latter
  // lies above.
  root.AddComponent<Canvas>().SetSortingOrder(kSortingOrder + layer);
  root.AddComponent<CanvasScaler>().matchWidthOrHeight = 0.5f;
  world.DontDestroyOnLoad(root);
  return root;
}

Image& AdOverlayWidgets::AddImage(Entity& parent, const std::string& name, const AdWidgetPlace& place, Color color) {
  auto& image = AddElement(parent, name, place).AddComponent<Image>();
  image.color = color;
  return image;
}

Text& AdOverlayWidgets::AddLabel(Entity& parent, const std::string& name, const AdWidgetPlace& place,
                                 const std::string& text, float fontSize) {
  auto& label = AddElement(parent, name, place).AddComponent<Text>();
  label.SetText(text);
  label.fontSize = fontSize;
  return label;
}

Button& AdOverlayWidgets::AddButton(Entity& parent, const std::string& name, const AdWidgetPlace& place,
                                    const std::string& label, Color color) {
  Image& background = AddImage(parent, name, place, color);
  Entity& e = background.entity();
  // The button component goes on the background's entity, because the image takes touches and the
  // label lets them through, so a tap on the text still reaches the button.
  AddLabel(e, "Label", AdWidgetPlace::Fill(), label, 56).bold = true;
  return e.AddComponent<Button>();
}

std::string AdOverlayWidgets::Say(const std::string& key, const std::string& fallback) {
  Engine* engine = Engine::TryCurrent();
  const TextCatalog* catalog = engine ? engine->Find<TextCatalog>() : nullptr;
  return catalog ? catalog->Text(key, fallback) : fallback;
}

}  // namespace mf
