#include "platform/core/World.h"

#include <algorithm>
#include <exception>
#include <map>
#include <unordered_map>

#include "platform/core/CopyRemap.h"
#include "platform/core/ObjectStorage.h"
#include "platform/core/TypeInfo.h"
#include "platform/log/Log.h"

namespace mf {
namespace {

// The field list of a component type, built once per type instead of once per component of
// every copy (two vectors each). An entry stands while every type of its chain still has the
// same field storage, so what it holds is exactly what AllFields() would build again.
const std::vector<const FieldInfo*>& FieldsOf(const TypeInfo& type) {
  struct Link {
    const TypeInfo* type;
    const FieldInfo* fields;
    size_t count;
  };
  struct Entry {
    std::vector<Link> chain;
    std::vector<const FieldInfo*> fields;
  };
  static std::unordered_map<const TypeInfo*, Entry> cache;  // copies are made on the main thread
  Entry& entry = cache[&type];
  size_t i = 0;
  bool stands = true;
  for (const TypeInfo* t = &type; t && stands; t = t->Base(), ++i)
    stands = i < entry.chain.size() && entry.chain[i].type == t && entry.chain[i].fields == t->fields.data() &&
             entry.chain[i].count == t->fields.size();
  if (stands && i == entry.chain.size() && !entry.chain.empty()) return entry.fields;
  entry.chain.clear();
  for (const TypeInfo* t = &type; t; t = t->Base()) entry.chain.push_back({t, t->fields.data(), t->fields.size()});
  entry.fields = type.AllFields();
  return entry.fields;
}

}  // namespace

World::World(Log& log, Time& time) : log_(log), time_(time), routines_(log, time), lifecycle_(*this, log) {}

World::~World() { Clear(); }

// --- the frame ------------------------------------------------------------------------------

void World::RunFrame(double realDelta) {
  // 1. clocks; input, presses and clicks, outside events. What these enable starts next frame.
  time_.Advance(realDelta);
  lifecycle_.BeginFrame();
  RunSystems(EngineStep::BeginFrame);
  // 2. first frames
  lifecycle_.RunStarts();
  // 3. physics steps
  RunPhysicsSteps();
  // 4. per-frame updates
  RunPhase(kUpdate, &Component::Update, "Update");
  // 5. navigation
  RunSystems(EngineStep::AfterUpdate);
  // 6. routines waiting for the next frame or for seconds
  routines_.ResumeFrameWaits();
  // 7. after-update
  RunPhase(kLateUpdate, &Component::LateUpdate, "LateUpdate");
  // 8. deferred destruction
  FlushDestroyed();
  // 9. render
  RunSystems(EngineStep::Render);
  // 10. end of frame
  routines_.ResumeEndOfFrameWaits();
  FlushDestroyed();
  // 11. scene load
  if (pendingScene_) {
    std::string name = std::move(*pendingScene_);
    pendingScene_.reset();
    LoadSceneNow(name);
  }
  // 12. the store
  RunSystems(EngineStep::EndFrame);
  CompactPhaseLists();
}

void World::RunSystems(EngineStep step) {
  const PlanRange range = kPlanRanges[size_t(step)];
  for (size_t i = range.begin; i < range.end; ++i) {
    EngineSystem* s = systems_[size_t(kFramePlan[i].system)];  // read each time: a step may take one out
    if (!s) continue;
    switch (step) {
      case EngineStep::BeginFrame: s->BeginFrame(); break;
      case EngineStep::PhysicsStep: s->PhysicsStep(time_.fixedDeltaTime); break;
      case EngineStep::AfterUpdate: s->AfterUpdate(time_.deltaTime); break;
      case EngineStep::Render: s->Render(); break;
      case EngineStep::BeforeSceneLoad: s->BeforeSceneLoad(); break;
      case EngineStep::SceneUnloaded: s->SceneUnloaded(); break;
      case EngineStep::AfterSceneLoad: s->AfterSceneLoad(); break;
      case EngineStep::EndFrame: s->EndFrame(); break;
      case EngineStep::kCount: break;
    }
  }
}

// deltaTime is bounded (1/3 s real times the scale), so every due step runs; the cap only
// guards against an absurd time scale.
void World::RunPhysicsSteps() {
  for (int steps = 0; steps < kMaxPhysicsSteps && time_.TakeFixedStep(); ++steps) {
    RunPhase(kFixedUpdate, &Component::FixedUpdate, "FixedUpdate");
    RunSystems(EngineStep::PhysicsStep);
  }
}

void World::RunPhase(Phase phase, void (Component::*fn)(), const char* what) {
  std::vector<Component*>& list = phases_[phase];
  const size_t n = list.size();  // components added during the phase wait for their Start
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->stepping_) continue;
    try {  // inline, not through Invoke: this loop is the per-frame hot path
      (c->*fn)();
    } catch (const std::exception& e) {
      LogFailure(*c, what, e);
    }
  }
}

void World::AddSystem(SystemId id, EngineSystem* system) { systems_[size_t(id)] = system; }

void World::RemoveSystem(EngineSystem* system) {
  for (EngineSystem*& s : systems_)
    if (s == system) s = nullptr;
}

void World::Invoke(Component& c, void (Component::*fn)(), const char* what) {
  try {
    (c.*fn)();
  } catch (const std::exception& e) {
    LogFailure(c, what, e);
  }
}

void World::LogFailure(Component& c, const char* what, const std::exception& e) {
  log_.Error(std::string(what) + " of " + c.type().name + " on '" + c.entity().Path() + "' failed: " + e.what());
}

// --- entities and components ----------------------------------------------------------------

Entity& World::NewEntity(std::string name, Entity* parent) {
  owned_.push_back(std::make_unique<Entity>(*this, std::move(name)));
  Entity& e = *owned_.back();
  e.ownedIndex_ = owned_.size() - 1;
  if (parent) {
    e.parent_ = parent;
    parent->children_.push_back(&e);
    parent->ChildChanged();
  }
  return e;
}

Entity& World::CreateEntity(std::string name, Entity* parent) {
  Entity& e = NewEntity(std::move(name), parent);
  e.isTemplate_ = parent && parent->isTemplate_;
  if (!parent) roots_.push_back(&e);
  if (building_ && !e.isTemplate_) {
    e.asleep_ = true;
    sleepers_.push_back(&e);
  }
  lifecycle_.HierarchyChanged(e);  // its state in the hierarchy; it has no component yet
  return e;
}

Entity& World::CreateTemplateEntity(std::string name, Entity* parent) {
  Entity& e = NewEntity(std::move(name), parent);
  e.isTemplate_ = true;
  return e;
}

void World::AddRoot(Entity* e) { roots_.push_back(e); }
void World::RemoveRoot(Entity* e) { std::erase(roots_, e); }

void World::Register(Component& c) {
  c.order_ = nextOrder_++;
  const TypeInfo& t = c.type();
  const bool has[kPhaseCount] = {t.hasUpdate, t.hasLateUpdate, t.hasFixedUpdate};
  for (int p = 0; p < kPhaseCount; ++p)
    if (has[p]) {
      c.phaseSlot_[p] = uint32_t(phases_[p].size());
      phases_[p].push_back(&c);
    }
}

void World::Forget(Component& c) {
  const TypeInfo& t = c.type();
  const bool has[kPhaseCount] = {t.hasUpdate, t.hasLateUpdate, t.hasFixedUpdate};
  for (int p = 0; p < kPhaseCount; ++p)
    if (has[p] && c.phaseSlot_[p] < phases_[p].size() && phases_[p][c.phaseSlot_[p]] == &c) {
      phases_[p][c.phaseSlot_[p]] = nullptr;
      ++holes_;
    }
}

// Between frames only: the phases walk their lists by index.
void World::CompactPhaseLists() {
  if (holes_ <= 256) return;
  for (int p = 0; p < kPhaseCount; ++p) {
    std::erase(phases_[p], nullptr);  // keeps the capacity
    for (size_t i = 0; i < phases_[p].size(); ++i) phases_[p][i]->phaseSlot_[p] = uint32_t(i);
  }
  holes_ = 0;
}

void World::ComponentAdded(Component& c) {
  Register(c);
  Entity& e = *c.entity_;
  if (building_ && !e.asleep_ && !e.isTemplate_) {  // an awake entity given a component by the build
    c.asleep_ = true;
    sleepers_.push_back(&e);
    return;
  }
  lifecycle_.ComponentChanged(c);
}

Entity* World::Find(std::string_view path) const { return Entity::FindPath(roots_, path); }

std::vector<Component*> World::FindAllOfType(const TypeInfo& type, bool includeInactive) const {
  std::vector<Component*> all;
  for (const Entity* r : roots_) CollectAll(*r, includeInactive, all);
  std::erase_if(all, [&](const Component* c) { return !c->type().IsA(type); });
  return all;
}

// --- builds and copies ----------------------------------------------------------------------

void World::EndBuild(const std::vector<Entity*>& roots) {
  if (building_ > 0) --building_;
  if (building_) return;
  std::vector<Entity*> sleepers;
  sleepers.swap(sleepers_);
  for (Entity* r : roots) lifecycle_.Wake(*r);
  // Deletion takes entities out of sleepers_, and none happens while callbacks run.
  for (Entity* e : sleepers) {
    bool asleep = e->asleep_;
    for (const auto& c : e->components_) asleep |= c->asleep_;
    if (asleep) lifecycle_.Wake(*e);
  }
}

void World::DiscardBuild(const std::vector<Entity*>& roots) {
  for (Entity* r : roots) Delete(*r);
}

Entity& World::CopyHierarchy(const Entity& src, Entity* parent, std::vector<std::pair<const Object*, Object*>>& map,
                             bool inert, std::string* name) {
  Entity& e = NewEntity(name ? std::move(*name) : src.name(), parent);
  e.components_.reserve(src.components_.size());
  e.children_.reserve(src.children_.size());
  e.isTemplate_ = inert;
  e.asleep_ = !inert;  // woken once every field is copied
  e.tag_ = src.tag_;
  e.layer_ = src.layer_;
  e.activeSelf_ = src.activeSelf_;
  e.transform_.CopyLocalFrom(src.transform_);
  map.emplace_back(&src, &e);
  for (const auto& c : src.components_) {
    if (!c->type().create) {
      log_.Error("Cannot copy component " + c->type().name + ": its type is not registered for copying");
      continue;
    }
    std::unique_ptr<Object> obj = c->type().create();
    auto* comp = static_cast<Component*>(obj.release());
    comp->SetType(&c->type());
    comp->entity_ = &e;
    comp->enabled_ = c->enabled_;
    map.emplace_back(c.get(), comp);
    e.components_.emplace_back(comp);
  }
  for (Entity* ch : src.children_) CopyHierarchy(*ch, &e, map, inert);
  return e;
}

void World::CopyFields(const std::vector<std::pair<const Object*, Object*>>& map) {
  CopyRemap remap(map);
  for (auto& [from, to] : map) {
    if (from->type().kind != TypeKind::Component) continue;  // the entities
    for (const FieldInfo* f : FieldsOf(from->type()))
      if (f->copy) f->copy(*from, *to, remap);
  }
}

// Still asleep: registering gives creation order and phases; a wake-up follows.
void World::RegisterCopy(Entity& copy) {
  copyOrder_.clear();
  Lifecycle::CollectSubtree(copy, copyOrder_);
  for (Entity* e : copyOrder_)
    for (auto& c : e->components_) Register(*c);
}

namespace {

template <class V>
void Room(V& list, size_t more) {
  if (list.capacity() < list.size() + more) list.reserve(std::max(list.size() + more, 2 * list.capacity()));
}

void CountHierarchy(const Entity& e, size_t& entities, size_t& components) {
  ++entities;
  components += e.components().size();
  for (const Entity* c : e.children()) CountHierarchy(*c, entities, components);
}

}  // namespace

void World::ReserveCopies(const std::vector<std::pair<const Entity*, size_t>>& plan) {
  std::map<size_t, size_t> blocks;  // block size, blocks for the whole plan
  auto need = [&](size_t bytes, size_t n) { blocks[ObjectStorage::BlockBytes(bytes)] += n; };
  size_t objects = 0, roots = 0, largest = 0, largestEntities = 0;
  size_t phase[kPhaseCount] = {};
  for (const auto& [source, count] : plan) {
    if (!source || count == 0) continue;
    copyOrder_.clear();
    Lifecycle::CollectSubtree(const_cast<Entity&>(*source), copyOrder_);
    size_t components = 0;
    for (const Entity* e : copyOrder_) {
      need(sizeof(Entity), count);
      // The entity's component list, and a routine list for each component (room for 4).
      if (const size_t k = e->components_.size(); k > 0) {
        need(k * sizeof(Entity::ComponentList::value_type), count);
        need(4 * sizeof(RoutineHandle), k * count);
      }
      for (const auto& c : e->components_) {
        const TypeInfo& t = c->type();
        need(t.objectSize, count);
        phase[kUpdate] += t.hasUpdate * count;
        phase[kLateUpdate] += t.hasLateUpdate * count;
        phase[kFixedUpdate] += t.hasFixedUpdate * count;
        ++components;
      }
    }
    objects += (copyOrder_.size() + components) * count;
    roots += count;
    largest = std::max(largest, copyOrder_.size() + components);
    largestEntities = std::max(largestEntities, copyOrder_.size());
  }
  copyOrder_.clear();
  for (const auto& [bytes, n] : blocks) ObjectStorage::Reserve(bytes, n);
  Object::ReserveSlots(objects);
  Room(owned_, objects);
  Room(roots_, roots);
  for (int p = 0; p < kPhaseCount; ++p) Room(phases_[p], phase[p]);
  Room(copyMap_, largest);
  Room(copyOrder_, largestEntities);
}

std::vector<Entity*> World::CopyForBuild(const std::vector<const Entity*>& sources, Entity* parent, bool inert) {
  MF_ASSERT(inert || building_, "CopyForBuild: a live copy is made only during a build");
  std::vector<std::pair<const Object*, Object*>> map;
  std::vector<Entity*> copies;
  for (const Entity* s : sources) copies.push_back(&CopyHierarchy(*s, parent, map, inert));
  CopyFields(map);
  for (Entity* c : copies) {
    if (!parent && !inert) roots_.push_back(c);
    RegisterCopy(*c);
    if (!inert) sleepers_.push_back(c);  // EndBuild wakes it, if the build's roots did not
  }
  return copies;
}

Entity& World::Instantiate(const Entity& source, Entity* parent) {
  return InstantiateAt(source, parent, nullptr, nullptr, nullptr, nullptr);
}

Entity& World::Instantiate(const Entity& source, const Vec3& position, const Quat& rotation, Entity* parent) {
  return InstantiateAt(source, parent, &position, &rotation, nullptr, nullptr);
}

Entity& World::InstantiateAt(const Entity& source, Entity* parent, const Vec3* position, const Quat* rotation,
                             const Object* find, Object** found) {
  std::vector<std::pair<const Object*, Object*>>& map = copyMap_;
  map.clear();
  std::string name;
  name.reserve(source.name().size() + 7);
  name.append(source.name()).append(" (copy)");
  Entity& copy = CopyHierarchy(source, parent, map, false, &name);
  // Placed before waking, so Awake/OnEnable see the final pose.
  if (position) copy.transform_.SetPosition(*position);
  if (rotation) copy.transform_.SetRotation(*rotation);
  CopyFields(map);
  if (found) {
    Object* m = CopyRemap(map).Map(const_cast<Object*>(find));
    *found = m != find ? m : nullptr;
  }
  if (!parent) roots_.push_back(&copy);
  RegisterCopy(copy);
  if (building_)
    sleepers_.push_back(&copy);
  else
    lifecycle_.Wake(copy);
  return copy;
}

// --- destruction and scene loads ------------------------------------------------------------

void World::Destroy(Entity& e) {
  if (e.destroyPending_) return;
  e.destroyPending_ = true;
  if (e.parent_) e.parent_->ChildChanged();
  destroyQueue_.emplace_back(&e);
}

void World::Destroy(Component& c) {
  if (c.destroyPending_) return;
  c.destroyPending_ = true;
  componentDestroyQueue_.emplace_back(&c);
}

void World::DontDestroyOnLoad(Entity& e) { e.Root()->survives_ = true; }

// Callbacks may mark more for destruction: they go in this same flush, up to a bound (the
// rest wait for the next one). Handles of what has gone read absent and are passed over.
void World::FlushDestroyed() {
  for (int round = 0; round < kMaxFlushRounds; ++round) {
    if (componentDestroyQueue_.empty() && destroyQueue_.empty()) return;
    for (size_t i = 0; i < componentDestroyQueue_.size(); ++i)
      if (Component* c = componentDestroyQueue_[i].get()) DestroyNow(*c);
    componentDestroyQueue_.clear();
    for (size_t i = 0; i < destroyQueue_.size(); ++i)
      if (Entity* e = destroyQueue_[i].get()) DestroyNow(*e);
    destroyQueue_.clear();
  }
}

void World::DestroyNow(Component& c) {
  lifecycle_.TearDown(c);
  Forget(c);
  std::erase_if(c.entity_->components_, [&c](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void World::DestroyNow(Entity& root) {
  lifecycle_.TearDown(root);
  Delete(root);
}

void World::Delete(Entity& root) {
  std::vector<Entity*> doomed;
  Lifecycle::CollectSubtree(root, doomed);  // with whatever the callbacks moved in
  if (root.parent_)
    root.parent_->RemoveChild(&root);
  else
    std::erase(roots_, &root);
  for (Entity* e : doomed) {
    for (auto& c : e->components_) {
      c->StopAllRoutines();
      Forget(*c);
    }
    if (!sleepers_.empty()) std::erase(sleepers_, e);
  }
  for (Entity* e : doomed) {
    // Swap with the last owned entity and drop it.
    const size_t at = e->ownedIndex_;
    std::swap(owned_[at], owned_.back());
    owned_[at]->ownedIndex_ = at;
    owned_.pop_back();
  }
}

void World::DestroyRoots(bool keepSurvivors, const char* what) {
  std::vector<Ref<Entity>> doomed;
  for (int round = 0;; ++round) {
    doomed.clear();
    for (Entity* r : roots_)
      if (!keepSurvivors || !r->survives_) doomed.emplace_back(r);
    if (doomed.empty()) return;
    if (round == kMaxUnloadRounds) {
      log_.Error(std::string(what) + ": OnDisable/OnDestroy callbacks keep making entities; " +
                 std::to_string(doomed.size()) + " of them are left");
      return;
    }
    for (const Ref<Entity>& r : doomed) {
      Entity* e = r.get();
      if (!e) continue;                                          // went with another root
      if (keepSurvivors && e->Root()->survives_) continue;       // moved under a survivor
      DestroyNow(*e);
    }
  }
}

void World::LoadScene(std::string name) { pendingScene_ = std::move(name); }

bool World::LoadSceneNow(const std::string& name) {
  if (lifecycle_.busy()) {
    log_.Error("Scene \"" + name + "\" asked for inside an activation or destruction callback: loaded at the end of the frame");
    LoadScene(name);
    return false;
  }
  if (!loader_) {
    log_.Error("No scene loader: cannot load '" + name + "'");
    return false;
  }
  if (!loader_->CheckScene(name)) {
    log_.Error("Scene \"" + name + "\" cannot be loaded: the current scene stays");
    onSceneLoadFailed.Raise(name);
    return false;
  }
  RunSystems(EngineStep::BeforeSceneLoad);
  DestroyRoots(/*keepSurvivors=*/true, "Scene unload");
  RunSystems(EngineStep::SceneUnloaded);
  const bool ok = loader_->BuildScene(*this, name);
  if (ok) sceneName_ = name;
  RunSystems(EngineStep::AfterSceneLoad);
  if (!ok) onSceneLoadFailed.Raise(name);
  return ok;
}

void World::Clear() {
  // Every entity goes as in a scene unload, so OnDisable/OnDestroy still run.
  DestroyRoots(/*keepSurvivors=*/false, "Engine stop");
  owned_.clear();  // templates, and what the callbacks would not stop making
  roots_.clear();
  for (auto& list : phases_) list.clear();
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  sleepers_.clear();
  holes_ = 0;
}

}  // namespace mf
