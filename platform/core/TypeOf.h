// The registered type of a C++ class. Classes registered with MF_TYPE get their designer
// fields; any other component class gets a bare type on first use (test components).
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/TypeInfo.h"

namespace mf {

class Component;
class ConfigAsset;

template <class T>
struct TypeSlot {
  static inline TypeInfo* info = nullptr;
};

namespace detail {
std::string DemangledName(const char* mangled);

// C and A name Component and ConfigAsset late (as defaults), so this header needs neither
// definition: they are complete wherever a type derived from them is.
template <class T, class C = Component, class A = ConfigAsset>
void FillBasicType(TypeInfo& t) {
  if constexpr (std::is_base_of_v<C, T>) {
    t.kind = TypeKind::Component;
    t.hasUpdate = !std::is_same_v<decltype(&T::Update), decltype(&C::Update)>;
    t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), decltype(&C::LateUpdate)>;
    t.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), decltype(&C::FixedUpdate)>;
  } else if constexpr (std::is_base_of_v<A, T>) {
    t.kind = TypeKind::ConfigAsset;
  }
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    t.create = [] { return std::unique_ptr<Object>(new T()); };
    t.objectSize = sizeof(T);
  }
}
}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
  if (!TypeSlot<T>::info) [[unlikely]] {
    auto* t = new TypeInfo();  // registered types live for the whole run
    t->name = detail::DemangledName(typeid(T).name());
    detail::FillBasicType<T>(*t);
    TypeSlot<T>::info = t;
  }
  return *TypeSlot<T>::info;
}

}  // namespace mf
