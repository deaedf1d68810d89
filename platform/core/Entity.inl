// Template members of Entity; included at the end of Entity.h.
#pragma once

#include "platform/core/TypeOf.h"

namespace mf {

template <class T, class... Args>
T& Entity::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  c->SetType(&TypeOf<T>());
  T& ref = *c;
  AddComponent(std::unique_ptr<Component>(std::move(c)));
  return ref;
}

template <class T>
T* Entity::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
T* Entity::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Entity* ch : children_)
    if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* Entity::GetComponentInParent() const {
  for (const Entity* e = this; e; e = e->parent_)
    if (T* t = e->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (Entity* ch : children_) {
    auto sub = ch->GetComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

}  // namespace mf
