/*
 * Finds live components by registered type name, then calls a method, writes a bool or stops
 * routines on them. The three operations start from Live, whose empty list for an unknown type
 * makes them return 0. SetBool hands its value as JSON to the field's own reader, with
 * ValueContext taking the place of a scene loader.
 */
#include "game/state/LaterComponents.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/LoadContext.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace mf {
namespace {

std::vector<Component*> Live(std::string_view type) {
  const TypeInfo* t = TypeRegistry::Get().Find(type);
  if (!t) return {};
  return Engine::Current().world().FindAllOfType(*t);
}

// Field writes go through the field's JSON reader; plain values need nothing from a loader.
class ValueContext final : public LoadContext {
 public:
  // The message is dropped; the flag alone tells SetBool that the reader objected or asked for
  // something a plain value does not need.
  void Error(const std::string& path, const std::string& message) override { failed = true; }
  void ResolveEntity(const std::string&, const std::string&, std::function<bool(Entity&)>,
                     const std::string&) override {
    failed = true;
  }
  Entity* Template(const std::string&, const std::string&) override {
    failed = true;
    return nullptr;
  }
  Object* Asset(const std::string&, const std::string&) override {
    failed = true;
    return nullptr;
  }
  bool failed = false;
};

}  // namespace

int LaterComponents::Call(std::string_view type, std::string_view method) {
  int n = 0;
  // The method is looked up on the component's own type, and a component without it is skipped
  // uncounted.
  for (Component* c : Live(type))
    if (const MethodInfo* m = c->type().FindMethod(method)) {
      m->invoke(*c);
      ++n;
    }
  return n;
}

int LaterComponents::SetBool(std::string_view type, std::string_view field, bool value) {
  int n = 0;
  for (Component* c : Live(type)) {
    const FieldInfo* f = c->type().FindField(field);
    // A missing field is passed over silently; the warning below is for a field that exists but
    // refuses a bool.
    if (!f) continue;
    // A fresh context for each component keeps one failed write from marking the next as failed.
    ValueContext ctx;
    if (f->read(*c, nlohmann::json(value), ctx, std::string(field)) && !ctx.failed) ++n;
    else Engine::Current().log().Warning(std::string(type) + "." + std::string(field) + " is not a bool field");
  }
  return n;
}

int LaterComponents::StopAllRoutines(std::string_view type) {
  int n = 0;
  for (Component* c : Live(type)) {
    // The count covers components, whether or not they had a routine running.
    c->StopAllRoutines();
    ++n;
  }
  return n;
}

}  // namespace mf
