// The live entities and the frame loop. One frame runs, in this order: clocks and input;
// Start of new components; physics steps (FixedUpdate, bodies, trigger contacts); Update;
// navigation; routines waiting for the next frame or for seconds; LateUpdate; deferred
// destruction; render; routines waiting for the end of the frame; a requested scene load.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Event.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace mf {

class Log;

class World {
 public:
  World(Log& log, Time& time);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// A new active root entity (or child of `parent`). Templates are made by the asset loader.
  Entity& CreateEntity(std::string name, Entity* parent = nullptr);
  /// An inert entity (a template or part of one): never runs, never found.
  Entity& CreateTemplateEntity(std::string name, Entity* parent = nullptr);
  /// Deep copy of `source` with every component and field; references inside the copied
  /// hierarchy are remapped to the copy. Awake/OnEnable of an active copy run before return.
  Entity& Instantiate(const Entity& source, Entity* parent = nullptr);
  Entity& Instantiate(const Entity& source, const Vec3& position, const Quat& rotation,
                      Entity* parent = nullptr);
  template <class T>
  T& Instantiate(const T& source, const Vec3& position, const Quat& rotation, Entity* parent = nullptr);
  /// Copies made while building designer data (templates placed in a scene or a template):
  /// the deep copy and remap of Instantiate over all `sources` at once (references between
  /// them are remapped too), keeping their names; asleep until EndBuild, or inert (template
  /// entities) when `inert`. A live copy needs a build in progress.
  std::vector<Entity*> CopyForBuild(const std::vector<const Entity*>& sources, Entity* parent, bool inert);

  /// Marks for destruction at step 8 of this frame (children too).
  void Destroy(Entity& e);
  void Destroy(Component& c);
  void DontDestroyOnLoad(Entity& e);

  /// Asks for a scene load at the end of this frame; names resolve through the loader.
  void LoadScene(std::string name);
  [[nodiscard]] const std::string& sceneName() const { return sceneName_; }
  /// Builds a scene's entities into the world: set by the asset loader. Returns false (and
  /// logs) when the scene does not exist.
  std::function<bool(World&, const std::string&)> sceneBuilder;
  /// Whether a scene of that name exists and loads cleanly (set by the asset loader, which
  /// logs why not); a load it refuses leaves the current scene in place.
  std::function<bool(const std::string&)> sceneCheck;
  /// Called at every scene load (the engine commits the store here).
  std::function<void()> onSceneLoad;
  /// Raised with the scene's name when a load is refused or fails (the front ends tell the
  /// player; `sim` fails).
  Event<const std::string&> onSceneLoadFailed;
  /// Builds a scene now (outside the frame loop: start-up, tests).
  bool LoadSceneNow(const std::string& name);

  /// While building (a scene load), new entities stay asleep; EndBuild wakes the given
  /// roots in order, so every field and reference is set before the first Awake.
  void BeginBuild() { ++building_; }
  void EndBuild(const std::vector<Entity*>& roots);
  [[nodiscard]] bool building() const { return building_ > 0; }
  /// Drops roots made during a refused build at once; they never woke, so nothing is called.
  void DiscardBuild(const std::vector<Entity*>& roots);

  /// Root entities in scene order (survivors first).
  [[nodiscard]] const std::vector<Entity*>& roots() const { return roots_; }
  /// Entity by path "A/B/C" from a root; "#N" after a name picks the N-th of that name.
  [[nodiscard]] Entity* Find(std::string_view path) const;
  /// Every live, non-template component of type T, in scene order (depth first).
  template <class T>
  [[nodiscard]] std::vector<T*> FindAll(bool includeInactive = true) const;
  [[nodiscard]] std::vector<Component*> FindAllOfType(const TypeInfo& type, bool includeInactive = true) const;

  void AddSystem(EngineSystem* system) { systems_.push_back(system); }
  void RemoveSystem(EngineSystem* system);

  /// Runs one frame of `realDelta` seconds of real time (capped at 1/3 s).
  void RunFrame(double realDelta);

  [[nodiscard]] Time& time() { return time_; }
  [[nodiscard]] const Time& time() const { return time_; }
  [[nodiscard]] Log& log() { return log_; }
  [[nodiscard]] RoutineScheduler& routines() { return routines_; }

  // Callbacks from entities and components; not for game code.
  void OnComponentAdded(Component& c);
  void ActivateComponent(Component& c);    // Awake if needed, OnEnable if enabled
  void DeactivateComponent(Component& c);  // OnDisable if it ran OnEnable
  void Invoke(Component& c, void (Component::*fn)(), const char* what);
  void LogFailure(Component& c, const char* what, const std::exception& e);
  void StopRoutinesOf(Entity& e);          // an entity left the active hierarchy
  void AddRoot(Entity* e);
  void RemoveRoot(Entity* e);
  /// Destroys every entity now (OnDisable/OnDestroy run); used when the engine stops.
  void Clear();

 private:
  void RunStarts();
  void RunPhase(std::vector<Component*>& list, void (Component::*fn)(), const char* what);
  void FlushDestroyed();
  void DestroyNow(Entity& e);
  void Forget(Component& c);
  static constexpr int kMaxPhysicsSteps = 1000;
  // `found`, when given, receives the copy of `find` (an object of the source hierarchy).
  Entity& InstantiateAt(const Entity& source, Entity* parent, const Vec3* position, const Quat* rotation,
                        const Object* find, Object** found);
  static void CollectSubtree(Entity& root, std::vector<Entity*>& out);
  Entity& CopyHierarchy(const Entity& src, Entity* parent, std::vector<std::pair<const Object*, Object*>>& map,
                        bool inert = false);
  static void CopyFields(const std::vector<std::pair<const Object*, Object*>>& map);
  void RegisterCopy(Entity& copy);

  Log& log_;
  Time& time_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<Entity>> owned_;  // every entity, templates included
  std::vector<Entity*> roots_;
  std::vector<Component*> updates_, lateUpdates_, fixedUpdates_;
  std::vector<Component*> startQueue_;
  std::vector<Entity*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<EngineSystem*> systems_;
  std::optional<std::string> pendingScene_;
  std::string sceneName_;
  uint64_t nextOrder_ = 1;
  size_t holes_ = 0;
  int building_ = 0;
};

template <class T>
T& World::Instantiate(const T& source, const Vec3& position, const Quat& rotation, Entity* parent) {
  Object* copy = nullptr;
  InstantiateAt(source.entity(), parent, &position, &rotation, &source, &copy);
  MF_ASSERT(copy != nullptr, "Instantiate: the component's type cannot be copied");
  return static_cast<T&>(*copy);
}

template <class T>
std::vector<T*> World::FindAll(bool includeInactive) const {
  std::vector<T*> out;
  std::function<void(Entity*)> walk = [&](Entity* e) {
    if (!includeInactive && !e->activeInHierarchy()) return;
    for (const auto& c : e->components())
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Entity* ch : e->children()) walk(ch);
  };
  for (Entity* r : roots_) walk(r);
  return out;
}

}  // namespace mf
