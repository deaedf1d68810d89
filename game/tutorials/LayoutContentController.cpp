/*
 * Gathers the direct children once in Awake, unless the list is filled by hand, and then checks it
 * in every Update.
 */
#include "game/tutorials/LayoutContentController.h"

#include <algorithm>

#include "platform/core/Reflect.h"

namespace mf {

void LayoutContentController::Awake() {
  if (customContent) return;
  for (Entity* child : entity().children()) contents.push_back(child);
}

void LayoutContentController::Update() {
  const bool any = std::any_of(contents.begin(), contents.end(),
                               [](const Ref<Entity>& e) { return e && e->activeInHierarchy(); });
  // An empty list counts as nothing active, so it hides the entity too.
  entity().SetActive(any);
}

}  // namespace mf

using mf::LayoutContentController;
MF_TYPE(LayoutContentController, mf::Component) {
  t.Field("customContent", &LayoutContentController::customContent);
  t.Field("contents", &LayoutContentController::contents);
}
