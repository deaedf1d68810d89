// The live entities and the frame loop. One frame runs, in this order (the numbers of
// docs/architecture.md; kFramePlan in EngineSystem.h says which systems run at each engine step):
//   1. clocks; input, interface presses and clicks, outside events   (BeginFrame)
//   2. Start of components enabled before this frame began
//   3. physics steps: FixedUpdate, then bodies and trigger contacts   (PhysicsStep)
//   4. Update
//   5. navigation                                                     (AfterUpdate)
//   6. routines waiting for the next frame or for seconds
//   7. LateUpdate
//   8. deferred destruction
//   9. render: the draw list is collected                             (Render)
//  10. routines waiting for the end of the frame, then destruction again
//  11. a requested scene load                      (BeforeSceneLoad, SceneUnloaded, AfterSceneLoad)
//  12. the store commits when due                                     (EndFrame)
#pragma once

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Entity.h"
#include "platform/core/Event.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneLoader.h"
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
  /// hierarchy are remapped to the copy. Awake/OnEnable of an active copy run before return
  /// (during a build: when the build ends).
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
  /// Room for copies by Instantiate, `count` of each `source` at once: blocks waiting for
  /// their entities, components and lists (ObjectStorage; blocks already waiting count, so a
  /// level that reserves again after the last one's copies went makes nothing new), and room
  /// in the world's lists.
  void ReserveCopies(const std::vector<std::pair<const Entity*, size_t>>& plan);
  void ReserveCopies(const Entity& source, size_t count) { ReserveCopies({{&source, count}}); }

  /// Marks for destruction at step 8 of this frame (children too).
  void Destroy(Entity& e);
  void Destroy(Component& c);
  void DontDestroyOnLoad(Entity& e);

  /// Asks for a scene load at the end of this frame; names resolve through the scene loader.
  void LoadScene(std::string name);
  [[nodiscard]] const std::string& sceneName() const { return sceneName_; }
  /// Installs the loader of scenes by name (the designer-data module does); null for none.
  /// It must outlive the world or be taken out first.
  void SetSceneLoader(SceneLoader* loader) { loader_ = loader; }
  [[nodiscard]] SceneLoader* sceneLoader() const { return loader_; }
  /// Loads a scene now (outside the frame loop: start-up, tests): refused, with the current
  /// scene left in place, when the loader does not pass it.
  bool LoadSceneNow(const std::string& name);
  /// Raised with the scene's name when a load is refused or fails (the front ends tell the
  /// player; `sim` fails).
  Event<const std::string&> onSceneLoadFailed;

  /// While building (a scene load), new entities and components stay asleep; EndBuild wakes
  /// the given roots in order, then whatever else the build made, so every field and
  /// reference is set before the first Awake.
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

  /// Joins the frame as `id`, at the steps kFramePlan lists for it; a newer system of the
  /// same id takes the place of the older one.
  void AddSystem(SystemId id, EngineSystem* system);
  /// Leaves the frame (nothing when another system has taken its place since).
  void RemoveSystem(EngineSystem* system);

  /// Runs one frame of `realDelta` seconds of real time (capped at 1/3 s).
  void RunFrame(double realDelta);

  [[nodiscard]] Time& time() { return time_; }
  [[nodiscard]] const Time& time() const { return time_; }
  [[nodiscard]] Log& log() { return log_; }
  [[nodiscard]] RoutineScheduler& routines() { return routines_; }

  // From entities and components; not for game code.
  void HierarchyChanged(Entity& e) { lifecycle_.HierarchyChanged(e); }
  void ComponentChanged(Component& c) { lifecycle_.ComponentChanged(c); }
  void ComponentAdded(Component& c);
  void Invoke(Component& c, void (Component::*fn)(), const char* what);
  void LogFailure(Component& c, const char* what, const std::exception& e);
  void AddRoot(Entity* e);
  void RemoveRoot(Entity* e);
  /// Destroys every entity now (OnDisable/OnDestroy run); used when the engine stops.
  void Clear();

 private:
  enum Phase { kUpdate, kLateUpdate, kFixedUpdate, kPhaseCount };
  static constexpr int kMaxPhysicsSteps = 1000;
  static constexpr int kMaxUnloadRounds = 8;  // scene unloads whose callbacks keep making entities
  static constexpr int kMaxFlushRounds = 8;   // destructions whose callbacks keep destroying

  void RunSystems(EngineStep step);
  void RunPhysicsSteps();
  void RunPhase(Phase phase, void (Component::*fn)(), const char* what);
  void FlushDestroyed();
  void DestroyNow(Entity& root);
  void DestroyNow(Component& c);
  // Destroys the roots not marked to survive, and those their callbacks make, round after round.
  void DestroyRoots(bool keepSurvivors, const char* what);
  // Takes a hierarchy out and deletes it; no callback.
  void Delete(Entity& root);
  void Register(Component& c);
  void Forget(Component& c);
  void CompactPhaseLists();
  Entity& NewEntity(std::string name, Entity* parent);
  // `found`, when given, receives the copy of `find` (an object of the source hierarchy).
  Entity& InstantiateAt(const Entity& source, Entity* parent, const Vec3* position, const Quat* rotation,
                        const Object* find, Object** found);
  Entity& CopyHierarchy(const Entity& src, Entity* parent, std::vector<std::pair<const Object*, Object*>>& map,
                        bool inert = false, std::string* name = nullptr);
  static void CopyFields(const std::vector<std::pair<const Object*, Object*>>& map);
  void RegisterCopy(Entity& copy);
  template <class T>
  static void CollectAll(const Entity& e, bool includeInactive, std::vector<T*>& out);

  Log& log_;
  Time& time_;
  RoutineScheduler routines_;
  Lifecycle lifecycle_;
  std::vector<std::unique_ptr<Entity>> owned_;  // every entity, templates included
  std::vector<Entity*> roots_;
  std::array<std::vector<Component*>, kPhaseCount> phases_;  // null where a component went
  std::vector<Ref<Entity>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<Entity*> sleepers_;  // made or given components during the build
  // Kept between copies, so copying allocates no list of its own.
  std::vector<std::pair<const Object*, Object*>> copyMap_;
  std::vector<Entity*> copyOrder_;
  std::array<EngineSystem*, size_t(SystemId::kCount)> systems_{};
  SceneLoader* loader_ = nullptr;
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
void World::CollectAll(const Entity& e, bool includeInactive, std::vector<T*>& out) {
  if (!includeInactive && !e.activeInHierarchy()) return;
  for (const auto& c : e.components())
    if (T* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
  for (const Entity* child : e.children()) CollectAll(*child, includeInactive, out);
}

template <class T>
std::vector<T*> World::FindAll(bool includeInactive) const {
  std::vector<T*> out;
  for (const Entity* r : roots_) CollectAll(*r, includeInactive, out);
  return out;
}

}  // namespace mf
