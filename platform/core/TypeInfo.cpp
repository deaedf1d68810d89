/*
 * Finds registered types and their members by name with linear scans; member lookups climb from
 * the type itself through its bases.
 */
#include "platform/core/TypeInfo.h"

namespace mf {

template <class T>
static const T* FindIn(const TypeInfo* t, std::string_view n, std::vector<T> TypeInfo::*list) {
  // The nearest type wins, so a derived member hides a base one of the same name. The result
  // points into that type's vector, and growing the list may invalidate it.
  for (; t; t = t->Base())
    for (const T& item : t->*list)
      if (item.name == n) return &item;
  return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const { return FindIn(this, n, &TypeInfo::fields); }
const PropertyInfo* TypeInfo::FindProperty(std::string_view n) const {
  return FindIn(this, n, &TypeInfo::properties);
}
const MethodInfo* TypeInfo::FindMethod(std::string_view n) const { return FindIn(this, n, &TypeInfo::methods); }

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  // Inserting at the front turns the derived-to-base walk into base-first order.
  for (const TypeInfo* t = this; t; t = t->Base()) chain.insert(chain.begin(), t);
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* t : chain)
    for (const FieldInfo& f : t->fields) out.push_back(&f);
  return out;
}

const TypeInfo& TypeInfo::Unregistered() {
  static TypeInfo t = [] {
    TypeInfo u;
    u.name = "Object";
    return u;
  }();
  return t;
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

// Only the pointer is kept, so the type must outlive its use here; among equal names Find returns
// the earliest added.
void TypeRegistry::Add(TypeInfo* type) { types_.push_back(type); }

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  for (const TypeInfo* t : types_)
    if (t->name == name) return t;
  return nullptr;
}

}  // namespace mf
