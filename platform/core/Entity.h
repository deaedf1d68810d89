// An object of a scene: name, tag, layer, active flag, parent and ordered children, a
// transform and an ordered list of components. Entities are made and destroyed through the
// World, which also keeps their state in the hierarchy: an entity holds the data and asks
// the world whenever a change may call a component. Game code holds them through Ref<Entity>.
//
// The component templates (AddComponent<T>, GetComponent<T>, ...) are defined in
// Component.h, which every caller has: it names a component type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/ObjectStorage.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace mf {

class Component;
class TypeInfo;
class World;

class Entity : public Object {
 public:
  Entity(World& world, std::string name);
  ~Entity() override;

  [[nodiscard]] const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool CompareTag(std::string_view t) const { return tag_ == t; }
  /// Layer 0–31; layer 2 is skipped by ray casts with the default mask.
  [[nodiscard]] int layer() const { return layer_; }
  void SetLayer(int layer);

  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  /// True when this entity and all its parents are active (never for templates, never
  /// while asleep in a build, never once its destruction has begun).
  [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Runs OnEnable/OnDisable (and a first Awake) on the components whose running state changes.
  void SetActive(bool active);

  [[nodiscard]] Transform& transform() { return transform_; }
  [[nodiscard]] const Transform& transform() const { return transform_; }

  [[nodiscard]] Entity* parent() const { return parent_; }
  [[nodiscard]] const std::vector<Entity*>& children() const { return children_; }
  /// Changes whenever a child comes, goes, or becomes active, inactive or marked for
  /// destruction; equal readings mean the same children in the same states.
  [[nodiscard]] uint64_t childStamp() const { return childStamp_; }
  /// Moves under `parent` (null: a root); keeps the world pose when `worldPositionStays`.
  void SetParent(Entity* parent, bool worldPositionStays = true);
  /// The first child (or descendant path "A/B") with that name, or null.
  [[nodiscard]] Entity* FindChild(std::string_view path) const;
  /// Names from the root down, joined by '/', with "#N" after a name where N earlier
  /// siblings share it; FindPath reads the same form back.
  [[nodiscard]] std::string Path() const;
  /// The entity at `path` among `roots` ("A/B#1/C"), or null; roots pending destruction
  /// are skipped.
  [[nodiscard]] static Entity* FindPath(const std::vector<Entity*>& roots, std::string_view path);
  [[nodiscard]] Entity* Root();
  [[nodiscard]] bool IsDescendantOf(const Entity& other) const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  /// Adds a component made by the type registry (designer data, copies).
  Component& AddComponent(std::unique_ptr<Component> c);
  /// The first component that is a T (a registered type or one derived from it), or null.
  template <class T>
  [[nodiscard]] T* GetComponent() const;
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const;
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  [[nodiscard]] Component* GetComponentOfType(const TypeInfo& type) const;
  using ComponentList = std::vector<std::unique_ptr<Component>, ObjectStorageAllocator<std::unique_ptr<Component>>>;
  [[nodiscard]] const ComponentList& components() const { return components_; }

  [[nodiscard]] World& world() const { return world_; }
  [[nodiscard]] bool isTemplate() const { return isTemplate_; }
  [[nodiscard]] bool survivesSceneLoads() const { return survives_; }
  [[nodiscard]] bool destroyPending() const { return destroyPending_; }

 private:
  friend class World;
  friend class Lifecycle;
  void RemoveChild(Entity* child);
  void ChildChanged() { ++childStamp_; }
  template <class T>
  void CollectComponentsInChildren(bool includeInactive, std::vector<T*>& out) const;

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  // Kept by the world: activeSelf_ of this entity and every parent, and none of them a
  // template, asleep or dying.
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool asleep_ = false;  // made during a build (or a copy) and not woken yet
  bool dying_ = false;   // the root of a hierarchy being destroyed
  bool survives_ = false;
  bool destroyPending_ = false;
  size_t ownedIndex_ = 0;  // position in the world's list of entities
  Entity* parent_ = nullptr;
  std::vector<Entity*> children_;
  uint64_t childStamp_ = 0;
  ComponentList components_;
  Transform transform_{*this};
};

}  // namespace mf
