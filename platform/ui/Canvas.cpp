#include "platform/ui/Canvas.h"

#include "platform/core/Reflect.h"
#include "platform/ui/UISystem.h"

namespace mf {

namespace {
// Running canvases of every engine, so a layout pass need not walk the world to find them.
// Never freed, so a canvas that outlives static destruction still finds it.
std::vector<Canvas*>& All() {
  static auto* all = new std::vector<Canvas*>;
  return *all;
}
}  // namespace

Canvas::~Canvas() { std::erase(All(), this); }

void Canvas::Running(const World& world, std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : All())
    if (&c->world() == &world) out.push_back(c);
}

void Canvas::OnEnable() {
  All().push_back(this);
  UISystem::MarkChanged();
}

void Canvas::OnDisable() {
  std::erase(All(), this);
  UISystem::MarkChanged();
}

}  // namespace mf

using mf::Canvas;
MF_TYPE(Canvas, mf::Component) {
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("overrideSorting", &Canvas::overrideSorting);
}
