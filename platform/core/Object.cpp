/*
 * Gives each object a table slot and an id of slot index plus generation. Construction reuses a
 * freed slot or appends one; destruction empties the slot and moves its generation on, so old ids
 * stop matching. Lookup reads the slots through two published globals, which must be refreshed
 * whenever the vector grows or moves.
 */
#include "platform/core/Object.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "platform/core/Assert.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"

namespace mf {
namespace {

using Slot = detail::ObjectSlot;

// Main-thread only, like everything the game touches.
struct ObjectTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used: index 0 means none
  std::vector<uint32_t> free;
  size_t live = 0;
  ObjectTable() { Publish(); }
  ~ObjectTable() {
    detail::g_objectSlots = nullptr;
    detail::g_objectSlotCount = 0;
  }
  void Publish() const {
    detail::g_objectSlots = slots.data();
    detail::g_objectSlotCount = slots.size();
  }
};

ObjectTable& Table() {
  static ObjectTable table;
  return table;
}

AssertMode g_assertMode =
#ifdef MF_DEBUG_BUILD
    AssertMode::Abort;
#else
    AssertMode::Throw;
#endif

}  // namespace

Object::Object() : type_(&TypeInfo::Unregistered()) {
  auto& t = Table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = uint32_t(t.slots.size());
    t.slots.push_back({});
    t.Publish();
  }
  t.slots[index].object = this;
  id_ = {index, t.slots[index].generation};
  ++t.live;
}

// Runs after the derived destructors, so Lookup still finds the object during those. An object
// with id {3, 1} leaves slot 3 at generation 2; the next one there gets {3, 2}, and the old id
// reads null.
Object::~Object() {
  auto& t = Table();
  Slot& s = t.slots[id_.index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;  // generation 0 means "none"
  t.free.push_back(id_.index);
  --t.live;
}

size_t Object::LiveCount() { return Table().live; }

void Object::ReserveSlots(size_t n) {
  auto& t = Table();
  // The extra one is slot 0: 10 live objects and n = 5 need 16 slots.
  t.slots.reserve(std::max(t.slots.size(), t.live + n + 1));
  // Room for every slot index, so destructors push without allocating until the slots outgrow this
  // capacity.
  t.free.reserve(t.slots.capacity());
  t.Publish();  // the reserve may have moved the slots Lookup reads
}

void SetAssertMode(AssertMode mode) { g_assertMode = mode; }
AssertMode GetAssertMode() { return g_assertMode; }

namespace detail {
void AbsentDeref(const char* what) {
  FailAssert(std::string("Use of ") + what + " (absent handle)");
}
}  // namespace detail

}  // namespace mf
