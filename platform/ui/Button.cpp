#include "platform/ui/Button.h"

#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/ui/UISystem.h"

namespace mf {

void Button::OnEnable() { UISystem::MarkChanged(); }

void Button::OnDisable() { UISystem::MarkChanged(); }

namespace {
// A binding's component names the type or one of its bases ("" = any component).
bool Matches(const Component& c, const std::string& component) {
  if (component.empty() || c.type().name == component) return true;
  const TypeInfo* wanted = TypeRegistry::Get().Find(component);
  return wanted && c.type().IsA(*wanted);
}
}  // namespace

void Button::PointerDown() {
  if (!interactable || !isActiveAndEnabled()) return;
  Fire(onPointerDownBindings);
  onPointerDown.Raise();
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  Fire(onClickBindings);
  onClick.Raise();
}

void Button::Fire(const std::vector<ButtonBinding>& bindings) {
  for (const ButtonBinding& b : bindings) {
    Entity* target = b.target.get();
    if (!target) {
      world().log().Warning("Button '" + entity().Path() + "': bound target is missing");
      continue;
    }
    for (const auto& c : target->components()) {
      if (!Matches(*c, b.component)) continue;
      if (const MethodInfo* m = c->type().FindMethod(b.method)) {
        try {
          m->invoke(*c);
        } catch (const std::exception& e) {
          world().log().Error("Button '" + entity().Path() + "': " + b.method + " failed: " + e.what());
        }
        break;
      }
    }
  }
}

// Bindings read as {"target": {"entity": PATH}, "component": TYPE, "method": NAME}.
template <>
struct FieldTraits<ButtonBinding> {
  static std::string Expected() {
    return "a binding {\"target\": {\"entity\": PATH}, \"component\": TYPE, \"method\": NAME}";
  }
  static bool Read(const nlohmann::json& j, ButtonBinding& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_object() || !j.contains("target") || !j.contains("method") || !j["method"].is_string()) return false;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "method") {
        ctx.Error(path + "/" + it.key(), "unknown key in a button binding");
        return true;
      }
    if (j.contains("component")) {
      if (!j["component"].is_string()) return false;
      v.component = j["component"].get<std::string>();
    }
    v.method = j["method"].get<std::string>();
    const std::string comp = v.component, method = v.method;
    if (!j["target"].is_object() || !j["target"].contains("entity") || !j["target"]["entity"].is_string())
      return false;
    ButtonBinding* slot = &v;
    ctx.ResolveEntity(path + "/target", j["target"]["entity"].get<std::string>(),
                      [slot, comp, method](Entity& e) {
                        for (const auto& c : e.components())
                          if (Matches(*c, comp) && c->type().FindMethod(method)) {
                            slot->target = &e;
                            return true;
                          }
                        return false;
                      },
                      "an entity with a " + (comp.empty() ? std::string("component") : comp) +
                          " that has the operation " + method);
    return true;
  }
  static nlohmann::json Write(const ButtonBinding& b) {
    return {{"target", detail::RefToJson(b.target.get())}, {"component", b.component}, {"method", b.method}};
  }
  static void Copy(const ButtonBinding& s, ButtonBinding& d, const CopyRemap& r) {
    d = s;
    FieldTraits<Ref<Entity>>::Copy(s.target, d.target, r);
  }
  static Object* Follow(const ButtonBinding&) { return nullptr; }
};

}  // namespace mf

using mf::Button;
MF_TYPE(Button, mf::Component) {
  t.Field("interactable", &Button::interactable);
  t.Field("onPointerDown", &Button::onPointerDownBindings);
  t.Field("onClick", &Button::onClickBindings);
  t.Property("pressed", [](const Button& b) { return b.pressed(); });
  t.Method("Click", &Button::Click);
  t.Method("PointerDown", &Button::PointerDown);
}
