// Weak handle to an entity, component or config asset. A handle that was never set, or
// whose target has been destroyed, tests false ("absent"). Using an absent handle is a
// logged error and a failed assertion, never undefined behaviour.
#pragma once

#include <type_traits>

#include "platform/core/Assert.h"
#include "platform/core/Object.h"

namespace mf {

namespace detail {
[[noreturn]] void AbsentDeref(const char* what);
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  /// The target, or null when absent. Transient: do not keep the pointer across frames.
  [[nodiscard]] T* get() const { return static_cast<T*>(Object::Lookup(id_)); }
  [[nodiscard]] explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &Deref(); }
  T& operator*() const { return Deref(); }
  [[nodiscard]] ObjectId id() const { return id_; }
  void Reset() { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T& Deref() const {
    T* t = get();
    if (!t) detail::AbsentDeref(id_.IsNone() ? "a reference that was never set"
                                             : "a reference to a destroyed object");
    return *t;
  }
  ObjectId id_;
};

}  // namespace mf
