/*
 * Keeps the entity tree: parents, children, the active flag, and the components each entity owns.
 * Changes are made on the entity first and then reported to the world, which also holds the list
 * of root entities. Entities are addressed by slash-separated paths, written by Path() and read by
 * FindPath() and FindChild(), where "#N" tells siblings of one name apart.
 */
#include "platform/core/Entity.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace mf {

Entity::Entity(World& world, std::string name) : world_(world), name_(std::move(name)) {}

Entity::~Entity() = default;

void Entity::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void Entity::SetActive(bool active) {
  // Setting the same value again reports nothing to the world.
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_.HierarchyChanged(*this);
}

void Entity::SetParent(Entity* parent, bool worldPositionStays) {
  // Refusing itself and its own descendants keeps the tree free of cycles; the walks up parent_ in
  // Root(), Path() and IsDescendantOf() would otherwise never end.
  if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(*this))) return;
  // Read before the parent changes, because afterwards the same calls would answer relative to the
  // new parent.
  const Vec3 pos = transform_.position();
  const Quat rot = transform_.rotation();
  const Vec3 scale = transform_.lossyScale();
  if (parent_)
    parent_->RemoveChild(this);
  else
    world_.RemoveRoot(this);
  parent_ = parent;
  transform_.ParentChanged();
  if (parent_) {
    parent_->children_.push_back(this);
    parent_->ChildChanged();
  } else if (!isTemplate_)
    world_.AddRoot(this);
  if (worldPositionStays) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
    const Vec3 ps = parent_ ? parent_->transform_.lossyScale() : Vec3(1);
    // Local scale is world scale divided by the parent's: 6 under a parent of 2 becomes 3. An axis
    // where the parent's scale is 0 keeps the world value, avoiding a division by zero.
    transform_.SetLocalScale(Vec3(ps.x ? scale.x / ps.x : scale.x, ps.y ? scale.y / ps.y : scale.y,
                                  ps.z ? scale.z / ps.z : scale.z));
  }
  world_.HierarchyChanged(*this);
}

void Entity::RemoveChild(Entity* child) {
  std::erase(children_, child);
  ChildChanged();
}

// Path segments may carry "#N" to pick the N-th child of that name.
static bool SplitIndex(std::string_view seg, std::string_view& name, int& index) {
  // A segment without "#" means index 0. "Crate#2" splits into "Crate" and 2, while "Crate#",
  // "Crate#x" and "Crate#-1" are refused, which makes the whole lookup return null.
  index = 0;
  name = seg;
  const auto hash = seg.rfind('#');
  if (hash == std::string_view::npos) return true;
  name = seg.substr(0, hash);
  auto digits = seg.substr(hash + 1);
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  return ec == std::errc() && p == digits.data() + digits.size() && index >= 0;
}

Entity* Entity::FindChild(std::string_view path) const {
  const Entity* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    std::string_view name;
    int index;
    if (!SplitIndex(seg, name, index)) return nullptr;
    const Entity* next = nullptr;
    // The index drops only when the name matches. For "Gun#1" among Gun, Door, Gun, the first Gun
    // lowers it to 0, Door leaves it alone, and the second Gun is taken.
    for (Entity* ch : cur->children_)
      if (ch->name_ == name && index-- == 0) {
        next = ch;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Entity*>(cur);
}

// This entity's path segment: its name, and "#N" when N earlier siblings share it.
static std::string Segment(const Entity& x) {
  // A template without a parent isn't entered in the world's roots, so it has no siblings to
  // count.
  if (x.isTemplate() && !x.parent()) return x.name();
  const auto& siblings = x.parent() ? x.parent()->children() : x.world().roots();
  int before = 0;
  for (const Entity* s : siblings) {
    // The first Crate is written "Crate" and the third "Crate#2", the form SplitIndex reads back.
    if (s == &x) return before ? x.name() + "#" + std::to_string(before) : x.name();
    if (s->name() == x.name()) ++before;
  }
  return x.name();
}

std::string Entity::Path() const {
  std::string p = Segment(*this);
  for (const Entity* e = parent_; e; e = e->parent_) p = Segment(*e) + "/" + p;
  return p;
}

Entity* Entity::FindPath(const std::vector<Entity*>& roots, std::string_view path) {
  const auto slash = path.find('/');
  std::string_view name;
  int index;
  if (!SplitIndex(path.substr(0, slash), name, index)) return nullptr;
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  // A root waiting for destruction is passed over before the index is touched, so it doesn't count
  // as one of its name.
  for (Entity* r : roots)
    if (r->name_ == name && !r->destroyPending_ && index-- == 0) return rest.empty() ? r : r->FindChild(rest);
  return nullptr;
}

Entity* Entity::Root() {
  Entity* e = this;
  while (e->parent_) e = e->parent_;
  return e;
}

bool Entity::IsDescendantOf(const Entity& other) const {
  for (const Entity* e = parent_; e; e = e->parent_)
    if (e == &other) return true;
  return false;
}

Component& Entity::AddComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  // Owner and list are set before the world hears of the component, so entity() and GetComponent()
  // already work in whatever it runs.
  c->entity_ = this;
  components_.push_back(std::move(c));
  world_.ComponentAdded(ref);
  return ref;
}

Component* Entity::GetComponentOfType(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->type().IsA(type)) return c.get();
  return nullptr;
}

}  // namespace mf
