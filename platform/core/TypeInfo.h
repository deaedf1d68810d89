// Registered types: every component and config asset type registers its designer fields,
// read-only properties and public no-argument operations by name, once, next to its
// definition. Loading, copying, validation and the automation driver all use this table.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace mf {

class Object;
class LoadContext;
class CopyRemap;

enum class TypeKind { Other, Component, ConfigAsset };

struct FieldInfo {
  std::string name;
  std::string expected;      // what the JSON must hold, for error messages ("an int", ...)
  bool requireNonEmpty = false;  // a list the game reads unguarded
  bool isSceneName = false;      // a string that must name a scene of the asset index
  bool notOwnScene = false;      // ... and not the scene of the file that writes it
  bool required = false;         // must be written where the object is made: no default fits
  std::function<bool(Object&, const nlohmann::json&, LoadContext&, const std::string& path)> read;
  std::function<nlohmann::json(const Object&)> write;
  std::function<void(const Object& src, Object& dst, const CopyRemap&)> copy;
  std::function<Object*(const Object&)> follow;  // the referenced object, for dotted paths
  std::function<size_t(const Object&)> size;     // element count of lists, else 1
};

/// A rule over a loaded object: returns false when `field` breaks it; `expected` says why.
/// A rule that names what broke it instead gives `why`: empty when kept, else what was expected.
struct CheckInfo {
  std::string field;
  std::string expected;
  std::function<bool(const Object&)> ok;
  std::function<std::string(const Object&)> why;
};

struct PropertyInfo {
  std::string name;
  std::function<nlohmann::json(const Object&)> get;
  std::function<Object*(const Object&)> follow;
};

struct MethodInfo {
  std::string name;
  std::function<void(Object&)> invoke;
};

class TypeInfo {
 public:
  std::string name;
  TypeKind kind = TypeKind::Other;
  bool registered = false;  // by MF_TYPE, with its base; bare types know only themselves
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Object>()> create;  // null for abstract types
  size_t objectSize = 0;                             // bytes of one object made by `create`
  bool hasUpdate = false, hasLateUpdate = false, hasFixedUpdate = false;
  std::vector<FieldInfo> fields;
  std::vector<PropertyInfo> properties;
  std::vector<MethodInfo> methods;
  std::vector<CheckInfo> checks;

  [[nodiscard]] const TypeInfo* Base() const { return base; }
  /// Field, property or operation by name, searching the base types too.
  [[nodiscard]] const FieldInfo* FindField(std::string_view n) const;
  [[nodiscard]] const PropertyInfo* FindProperty(std::string_view n) const;
  [[nodiscard]] const MethodInfo* FindMethod(std::string_view n) const;
  /// Every field of this type and its bases, base fields first.
  [[nodiscard]] std::vector<const FieldInfo*> AllFields() const;
  /// This type or one of its registered bases is `other`.
  [[nodiscard]] bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }

  /// The type of objects made outside the registry (plain test objects).
  static const TypeInfo& Unregistered();
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();
  void Add(TypeInfo* type);
  [[nodiscard]] const TypeInfo* Find(std::string_view name) const;
  [[nodiscard]] const std::vector<TypeInfo*>& All() const { return types_; }

 private:
  std::vector<TypeInfo*> types_;
};

}  // namespace mf
