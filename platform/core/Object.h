// Base of everything a weak handle can point to: entities, components and config assets.
// Each object takes a slot in one process-wide table with a generation count, so a handle
// to a destroyed object reads absent instead of dangling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace mf {

class TypeInfo;

/// Slot index plus generation; zero is "none".
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  friend bool operator==(const ObjectId&, const ObjectId&) = default;
  [[nodiscard]] bool IsNone() const { return generation == 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] ObjectId id() const { return id_; }
  /// The registered type of this object (fields, properties, operations); never null.
  [[nodiscard]] const TypeInfo& type() const { return *type_; }
  void SetType(const TypeInfo* type) { type_ = type; }

  /// The live object in `id`'s slot, or null when it has been destroyed. Inline: every
  /// handle read goes through it.
  [[nodiscard]] static Object* Lookup(ObjectId id);
  /// Number of live objects (for tests of leaks and destruction).
  [[nodiscard]] static size_t LiveCount();
  /// Room in the table for `n` more live objects than there are now.
  static void ReserveSlots(size_t n);

  // Entities and components come from ObjectStorage, so a reserved copy takes no heap block.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
  static void operator delete(void* block, std::size_t size, std::align_val_t a) noexcept {
    ::operator delete(block, size, a);
  }

 private:
  ObjectId id_;
  const TypeInfo* type_;
};

namespace detail {
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// The table's slots as Lookup reads them; Object.cpp keeps both current as the table grows.
inline const ObjectSlot* g_objectSlots = nullptr;
inline size_t g_objectSlotCount = 0;
}  // namespace detail

inline Object* Object::Lookup(ObjectId id) {
  if (id.generation == 0 || id.index >= detail::g_objectSlotCount) return nullptr;
  const detail::ObjectSlot& s = detail::g_objectSlots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace mf
