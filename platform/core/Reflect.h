// Registering a type's designer fields, read-only properties and operations, one line each:
//
//   MF_TYPE(LevelManager, Component) {
//     t.Field("nextLevelName", &LevelManager::nextLevelName);
//     t.Field("upgradeCosts", &LevelManager::upgradeCosts).NonEmpty();
//     t.Property("won", [](const LevelManager& m) { return m.won; });
//     t.Method("WinGame", &LevelManager::WinGame);
//   }
#pragma once

#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/core/FieldTraits.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/TypeOf.h"

namespace mf {

namespace detail {
std::string JsonTypeName(const nlohmann::json& j);
template <class F>
size_t SizeOf(const F&) { return 1; }
template <class E>
size_t SizeOf(const std::vector<E>& v) { return v.size(); }
}  // namespace detail

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& t) : t_(t) {}

  template <class F>
  TypeBuilder& Field(const char* name, F C::*member) {
    FieldInfo f;
    f.name = name;
    f.expected = FieldTraits<F>::Expected();
    f.read = [member](Object& o, const nlohmann::json& j, LoadContext& ctx, const std::string& path) {
      return FieldTraits<F>::Read(j, static_cast<C&>(o).*member, ctx, path);
    };
    f.write = [member](const Object& o) { return FieldTraits<F>::Write(static_cast<const C&>(o).*member); };
    f.copy = [member](const Object& s, Object& d, const CopyRemap& r) {
      FieldTraits<F>::Copy(static_cast<const C&>(s).*member, static_cast<C&>(d).*member, r);
    };
    f.follow = [member](const Object& o) { return FieldTraits<F>::Follow(static_cast<const C&>(o).*member); };
    f.size = [member](const Object& o) { return detail::SizeOf(static_cast<const C&>(o).*member); };
    t_.fields.push_back(std::move(f));
    return *this;
  }
  /// The last field must hold at least one entry: the game reads it unguarded.
  TypeBuilder& NonEmpty() {
    t_.fields.back().requireNonEmpty = true;
    return *this;
  }

  /// The last field must be given wherever the object is written (a component or config
  /// asset of a file; a placement's changes keep the template's value): its default is no
  /// designer's value.
  TypeBuilder& Required() {
    t_.fields.back().required = true;
    return *this;
  }

  /// The last field is a scene name: the loader checks that such a scene exists.
  TypeBuilder& SceneName() {
    t_.fields.back().isSceneName = true;
    return *this;
  }
  /// The last field names a scene to go on to: another scene than the one that holds it.
  TypeBuilder& OtherSceneName() {
    t_.fields.back().isSceneName = true;
    t_.fields.back().notOwnScene = true;
    return *this;
  }
  /// A rule the loaded data must keep, e.g. a positive goal.
  template <class P>
  TypeBuilder& Check(const char* field, const char* expected, P ok) {
    t_.checks.push_back({field, expected, [ok](const Object& o) { return ok(static_cast<const C&>(o)); }, {}});
    return *this;
  }

  /// A rule whose breach names its cause: `why(const C&)` returns "" when kept, else what
  /// was expected (e.g. which entry is out of bounds).
  template <class P>
  TypeBuilder& Rule(const char* field, P why) {
    CheckInfo c;
    c.field = field;
    c.why = [why](const Object& o) { return std::string(why(static_cast<const C&>(o))); };
    t_.checks.push_back(std::move(c));
    return *this;
  }

  /// A read-only property computed by `get(const C&)`; references can be followed.
  template <class G>
  TypeBuilder& Property(const char* name, G get) {
    using R = std::decay_t<std::invoke_result_t<G, const C&>>;
    PropertyInfo p;
    p.name = name;
    p.get = [get](const Object& o) { return FieldTraits<R>::Write(get(static_cast<const C&>(o))); };
    p.follow = [get](const Object& o) { return FieldTraits<R>::Follow(get(static_cast<const C&>(o))); };
    t_.properties.push_back(std::move(p));
    return *this;
  }

  /// A public operation without arguments (buttons, animation events, the driver).
  template <class M>
  TypeBuilder& Method(const char* name, M method) {
    MethodInfo m;
    m.name = name;
    m.invoke = [method](Object& o) { (static_cast<C&>(o).*method)(); };
    t_.methods.push_back(std::move(m));
    return *this;
  }

 private:
  TypeInfo& t_;
};

template <class C, class Base>
const TypeInfo& RegisterType(const char* name, void (*fill)(TypeBuilder<C>&)) {
  static_assert(std::is_base_of_v<Base, C>, "MF_TYPE: the second argument must be a base of the type");
  // A reference field of another type may have asked for this type first (TypeOf); fill in
  // that same record so every object made so far sees the registration.
  TypeInfo* t = TypeSlot<C>::info ? TypeSlot<C>::info : new TypeInfo();  // lives for the whole run
  t->name = name;
  t->registered = true;
  detail::FillBasicType<C>(*t);
  // TypeOf hands out one record per class for the whole run, so the base's record may be
  // taken now and filled in by its own registration later.
  if constexpr (!std::is_same_v<Base, Component> && !std::is_same_v<Base, ConfigAsset> && !std::is_same_v<Base, Object>)
    t->base = &TypeOf<Base>();
  TypeSlot<C>::info = t;
  TypeBuilder<C> b(*t);
  fill(b);
  TypeRegistry::Get().Add(t);
  return *t;
}

}  // namespace mf

#define MF_TYPE_CAT2(a, b) a##b
#define MF_TYPE_CAT(a, b) MF_TYPE_CAT2(a, b)
/// Registers `Class` (derived from `Base`) under its own name; the braces that follow fill
/// in its fields through the builder `t`.
#define MF_TYPE(Class, Base)                                                                       \
  static void MF_TYPE_CAT(mfFill_, Class)(::mf::TypeBuilder<Class> & t);                           \
  [[maybe_unused]] static const ::mf::TypeInfo& MF_TYPE_CAT(mfType_, Class) =                      \
      ::mf::RegisterType<Class, Base>(#Class, &MF_TYPE_CAT(mfFill_, Class));                       \
  static void MF_TYPE_CAT(mfFill_, Class)([[maybe_unused]] ::mf::TypeBuilder<Class> & t)
