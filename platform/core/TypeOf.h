// The registered type of a C++ class. Classes registered with MF_TYPE get their designer
// fields; any other component class gets a bare type on first use (test components).
#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

namespace mf {

class ConfigAsset;

template <class T>
struct TypeSlot {
  static inline TypeInfo* info = nullptr;
};

namespace detail {
std::string DemangledName(const char* mangled);

template <class T>
void FillBasicType(TypeInfo& t) {
  if constexpr (std::is_base_of_v<Component, T>) {
    t.kind = TypeKind::Component;
    t.hasUpdate = !std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>;
    t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>;
    t.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>;
  } else if constexpr (std::is_base_of_v<ConfigAsset, T>) {
    t.kind = TypeKind::ConfigAsset;
  }
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    t.create = [] { return std::unique_ptr<Object>(new T()); };
}
}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
  if (!TypeSlot<T>::info) {
    auto* t = new TypeInfo();  // registered types live for the whole run
    t->name = detail::DemangledName(typeid(T).name());
    detail::FillBasicType<T>(*t);
    TypeSlot<T>::info = t;
  }
  return *TypeSlot<T>::info;
}

}  // namespace mf
