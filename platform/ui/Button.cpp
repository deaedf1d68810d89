/*
 * Runs a button's reactions to a press and a click, and loads, saves and copies the bindings that
 * describe them. PointerDown and Click check that the button can be used, fire the bindings and
 * then raise the matching event. A binding is a component reference plus a method found by name;
 * both are resolved beforehand, so Fire does no lookup by name.
 */
#include "platform/ui/Button.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/scene/AudioSystem.h"
#include "platform/ui/UISystem.h"

namespace mf {

void Button::OnEnable() { UISystem::MarkChanged(); }

void Button::OnDisable() { UISystem::MarkChanged(); }

// An operation the target's type does not have leaves the method null without an error here; Fire
// then warns and skips the binding.
ButtonBinding ButtonBinding::To(Component& target, std::string_view operation) {
  return {Ref<Component>(&target), target.type().FindMethod(operation)};
}

// Usability is checked once, on entry, so a binding that disables the button does not stop the
// bindings after it or the event.
void Button::PointerDown() {
  if (!interactable || !isActiveAndEnabled()) return;
  if (!pressSound.empty())
    if (AudioSystem* audio = Engine::Current().Find<AudioSystem>()) audio->Play(pressSound, 1.0f);
  Fire(onPointerDownBindings);
  onPointerDown.Raise();
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  Fire(onClickBindings);
  onClick.Raise();
}

void Button::Fire(const std::vector<ButtonBinding>& bindings) {
  // By index: an operation may change this button's bindings.
  for (size_t i = 0; i < bindings.size(); ++i) {
    // A copy, because the operation may make the vector reallocate while b is still needed for the
    // error message. The size is read again on each pass: if the first of two bindings appends a
    // third, that one runs too.
    const ButtonBinding b = bindings[i];
    Component* target = b.target.get();
    if (!target || !b.operation) {
      world().log().Warning("Button '" + entity().Path() + "': bound target is missing");
      continue;
    }
    // An operation that throws a std::exception does not keep the rest from running; anything else
    // thrown leaves Fire.
    try {
      b.operation->invoke(*target);
    } catch (const std::exception& e) {
      world().log().Error("Button '" + entity().Path() + "': " + b.operation->name + " failed: " + e.what());
    }
  }
}

namespace {

std::string Quoted(std::string_view s) {
  std::string q;
  q.reserve(s.size() + 2);
  q.append(1, '"').append(s).append(1, '"');
  return q;
}

std::string OperationNames(const TypeInfo& type) {
  std::string names;
  for (const TypeInfo* t = &type; t; t = t->Base())
    for (const MethodInfo& m : t->methods) {
      if (!names.empty()) names += ", ";
      names += m.name;
    }
  return names.empty() ? "none" : names;
}

}  // namespace

// Bindings read as {"target": {"entity": PATH}, "component": TYPE, "method": NAME} and are
// resolved here, once: to the first component of the target that is of TYPE (or derives from
// it; any type when left out) and has the operation.
template <>
struct FieldTraits<ButtonBinding> {
  static std::string Expected() {
    return "a binding {\"target\": {\"entity\": PATH}, \"component\": TYPE, \"method\": NAME}";
  }
  // False means the value has the wrong shape and nothing was reported. True also covers errors
  // already reported through ctx.Error with a more exact path.
  static bool Read(const nlohmann::json& j, ButtonBinding& v, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) return false;
    // Comes before the check for missing keys, so that a misspelt "methd" is named in the error
    // instead of failing as a missing method.
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "method") {
        ctx.Error(path + "/" + it.key(), "unknown key " + Quoted(it.key()) + "; a binding has target, component, method");
        return true;
      }
    auto target = j.find("target"), method = j.find("method"), component = j.find("component");
    if (target == j.end() || method == j.end() || !method->is_string()) return false;
    if (!target->is_object() || target->size() != 1 || !target->contains("entity") || !(*target)["entity"].is_string())
      return false;
    if (component != j.end() && !component->is_string()) return false;
    const std::string operation = method->get<std::string>();
    const TypeInfo* type = nullptr;
    if (component != j.end()) {
      const std::string name = component->get<std::string>();
      type = TypeRegistry::Get().Find(name);
      if (!type || type->kind != TypeKind::Component) {
        ctx.Error(path + "/component", "unknown component type " + Quoted(name));
        return true;
      }
      // With a type given, a wrong operation is found before any entity is looked at; without one
      // it shows only when no component of the target has it.
      if (!type->FindMethod(operation)) {
        ctx.Error(path + "/method", "unknown operation " + Quoted(operation) + " of " + name +
                                        "; its operations: " + OperationNames(*type));
        return true;
      }
    }
    // The callback writes through this pointer, so v must stay at its address until ctx has run
    // it.
    ButtonBinding* slot = &v;
    ctx.ResolveEntity(
        path + "/target", (*target)["entity"].get<std::string>(),
        [slot, type, operation](Entity& e) {
          for (const auto& c : e.components())
            if (!type || c->type().IsA(*type))
              if (const MethodInfo* m = c->type().FindMethod(operation)) {
                *slot = {Ref<Component>(c.get()), m};
                return true;
              }
          return false;
        },
        "an entity with a " + (type ? type->name : std::string("component")) + " that has the operation " + operation);
    return true;
  }
  static nlohmann::json Write(const ButtonBinding& b) {
    const Component* c = b.target.get();
    return {{"target", detail::RefToJson(c ? &c->entity() : nullptr)},
            {"component", c ? nlohmann::json(c->type().name) : nlohmann::json(nullptr)},
            {"method", b.operation ? nlohmann::json(b.operation->name) : nlohmann::json(nullptr)}};
  }
  // The method belongs to the type, not to an object, so its pointer is copied as it is; only the
  // target goes through the remap.
  static void Copy(const ButtonBinding& s, ButtonBinding& d, const CopyRemap& r) {
    d.operation = s.operation;
    FieldTraits<Ref<Component>>::Copy(s.target, d.target, r);
  }
  static Object* Follow(const ButtonBinding&) { return nullptr; }
};

}  // namespace mf

using mf::Button;
MF_TYPE(Button, mf::Component) {
  t.Field("interactable", &Button::interactable);
  t.Field("pressSound", &Button::pressSound);
  // This name and onClick below stand for the binding lists here, not for the events that share
  // the names.
  t.Field("onPointerDown", &Button::onPointerDownBindings);
  t.Field("onClick", &Button::onClickBindings);
  t.Property("pressed", [](const Button& b) { return b.pressed(); });
  t.Method("Click", &Button::Click);
  t.Method("PointerDown", &Button::PointerDown);
}
