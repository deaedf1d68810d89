// What a field reader needs from the loader: error reports, deferred entity references
// (they may point forward in the file), templates and config assets by name.
#pragma once

#include <functional>
#include <string>

namespace mf {

class Entity;
class Object;

class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// Reports bad data at `jsonPath` (e.g. "/entities/2/components/0/goal"): "expected ...".
  virtual void Error(const std::string& jsonPath, const std::string& message) = 0;
  /// Resolves `entityPath` once every entity of the file exists; `assign` returns false when
  /// the entity does not fit (then `expected` is reported).
  virtual void ResolveEntity(const std::string& jsonPath, const std::string& entityPath,
                             std::function<bool(Entity&)> assign, const std::string& expected) = 0;
  /// The template root of that name for the field at `jsonPath`, or null once the context
  /// has reported why (no template of that name, or a broken one).
  virtual Entity* Template(const std::string& name, const std::string& jsonPath) = 0;
  /// The config asset of that name, or null once reported, likewise.
  virtual Object* Asset(const std::string& name, const std::string& jsonPath) = 0;
};

}  // namespace mf
