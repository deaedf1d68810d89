#include "platform/core/World.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "platform/core/CopyRemap.h"
#include "platform/core/TypeInfo.h"
#include "platform/log/Log.h"

namespace mf {

World::World(Log& log, Time& time) : log_(log), time_(time), routines_(log, time) {}

World::~World() { Clear(); }

void World::Clear() {
  // Destroy every entity as a scene unload would, so OnDisable/OnDestroy still run.
  std::vector<Entity*> all(roots_.begin(), roots_.end());
  for (Entity* e : all) DestroyNow(*e);
  owned_.clear();
  roots_.clear();
  updates_.clear();
  lateUpdates_.clear();
  fixedUpdates_.clear();
  startQueue_.clear();
}

Entity& World::CreateEntity(std::string name, Entity* parent) {
  owned_.push_back(std::make_unique<Entity>(*this, std::move(name)));
  Entity& e = *owned_.back();
  if (parent) {
    e.isTemplate_ = parent->isTemplate_;
    e.parent_ = parent;
    parent->children_.push_back(&e);
  } else {
    roots_.push_back(&e);
  }
  e.activeInHierarchy_ = !building_ && !e.isTemplate_ && (!parent || parent->activeInHierarchy_);
  return e;
}

void World::DiscardBuild(const std::vector<Entity*>& roots) {
  for (Entity* r : roots) DestroyNow(*r);
}

void World::EndBuild(const std::vector<Entity*>& roots) {
  if (building_ > 0) --building_;
  if (building_) return;
  for (Entity* r : roots)
    r->RefreshActive(r->parent_ ? r->parent_->activeInHierarchy_ : true);
}

Entity& World::CreateTemplateEntity(std::string name, Entity* parent) {
  owned_.push_back(std::make_unique<Entity>(*this, std::move(name)));
  Entity& e = *owned_.back();
  e.isTemplate_ = true;
  if (parent) {
    e.parent_ = parent;
    parent->children_.push_back(&e);
  }
  return e;
}

void World::AddRoot(Entity* e) { roots_.push_back(e); }
void World::RemoveRoot(Entity* e) { std::erase(roots_, e); }

void World::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

void World::OnComponentAdded(Component& c) {
  c.order_ = nextOrder_++;
  const TypeInfo& t = c.type();
  if (t.hasUpdate) updates_.push_back(&c);
  if (t.hasLateUpdate) lateUpdates_.push_back(&c);
  if (t.hasFixedUpdate) fixedUpdates_.push_back(&c);
  if (c.entity_->activeInHierarchy_ && !building_) ActivateComponent(c);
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

void World::ActivateComponent(Component& c) {
  Entity& e = *c.entity_;
  if (!e.activeInHierarchy_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    Invoke(c, &Component::Awake, "Awake");
  }
  if (!c.enabled_ || c.running_ || !e.activeInHierarchy_) return;
  c.running_ = true;
  Invoke(c, &Component::OnEnable, "OnEnable");
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
  c.UpdateRunnable();
}

void World::DeactivateComponent(Component& c) {
  if (!c.running_) return;
  c.running_ = false;
  c.UpdateRunnable();
  Invoke(c, &Component::OnDisable, "OnDisable");
}

void World::StopRoutinesOf(Entity& e) {
  for (auto& c : e.components_) c->StopAllRoutines();
}

void World::Destroy(Entity& e) {
  if (e.destroyPending_) return;
  e.destroyPending_ = true;
  destroyQueue_.push_back(&e);
}

void World::Destroy(Component& c) {
  if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), &c) == componentDestroyQueue_.end())
    componentDestroyQueue_.push_back(&c);
}

void World::DontDestroyOnLoad(Entity& e) { e.Root()->survives_ = true; }

void World::LoadScene(std::string name) { pendingScene_ = std::move(name); }

bool World::LoadSceneNow(const std::string& name) {
  if (!sceneBuilder) {
    log_.Error("No scene loader: cannot load '" + name + "'");
    return false;
  }
  if (sceneCheck && !sceneCheck(name)) {
    log_.Error("Scene \"" + name + "\" cannot be loaded: the current scene stays");
    onSceneLoadFailed.Raise(name);
    return false;
  }
  for (EngineSystem* s : systems_) s->BeforeSceneLoad();
  std::vector<Entity*> doomed;
  for (Entity* r : roots_)
    if (!r->survives_) doomed.push_back(r);
  for (Entity* r : doomed) DestroyNow(*r);
  if (onSceneLoad) onSceneLoad();
  const bool ok = sceneBuilder(*this, name);
  if (ok) sceneName_ = name;
  for (EngineSystem* s : systems_) s->AfterSceneLoad();
  if (!ok) onSceneLoadFailed.Raise(name);
  return ok;
}

void World::Forget(Component& c) {
  auto drop = [&](std::vector<Component*>& list) {
    for (Component*& p : list)
      if (p == &c) {
        p = nullptr;
        ++holes_;
      }
  };
  if (c.type().hasUpdate) drop(updates_);
  if (c.type().hasLateUpdate) drop(lateUpdates_);
  if (c.type().hasFixedUpdate) drop(fixedUpdates_);
  for (Component*& p : startQueue_)
    if (p == &c) p = nullptr;
}

void World::CollectSubtree(Entity& root, std::vector<Entity*>& out) {
  out.push_back(&root);
  for (size_t i = 0; i < root.children_.size(); ++i) CollectSubtree(*root.children_[i], out);
}

// Callbacks may add components or children while these loops run: indices, not iterators.
// OnDisable of every running component, depth first, then OnDestroy of the awoken ones.
void World::DestroyNow(Entity& root) {
  std::vector<Entity*> order;
  CollectSubtree(root, order);
  for (Entity* e : order) {
    for (size_t i = 0; i < e->components_.size(); ++i) DeactivateComponent(*e->components_[i]);
    e->activeInHierarchy_ = false;
    for (size_t i = 0; i < e->components_.size(); ++i) e->components_[i]->StopAllRoutines();
  }
  for (Entity* e : order)
    for (size_t i = 0; i < e->components_.size(); ++i) {
      Component& c = *e->components_[i];
      if (!c.awoken_) continue;
      c.awoken_ = false;
      Invoke(c, &Component::OnDestroy, "OnDestroy");
    }
  if (root.parent_)
    root.parent_->RemoveChild(&root);
  else
    std::erase(roots_, &root);
  order.clear();
  CollectSubtree(root, order);  // with whatever the callbacks added
  std::unordered_set<const Entity*> doomed(order.begin(), order.end());
  for (Entity* e : order)
    for (auto& c : e->components_) {
      c->StopAllRoutines();  // OnDestroy may have started some
      Forget(*c);
      std::erase(componentDestroyQueue_, c.get());
    }
  std::erase_if(destroyQueue_, [&](Entity* e) { return doomed.count(e) > 0; });
  std::erase_if(owned_, [&](const std::unique_ptr<Entity>& p) { return doomed.count(p.get()) > 0; });
}

void World::FlushDestroyed() {
  while (!componentDestroyQueue_.empty()) {
    Component* c = componentDestroyQueue_.front();
    componentDestroyQueue_.erase(componentDestroyQueue_.begin());
    Entity& e = *c->entity_;
    DeactivateComponent(*c);
    c->StopAllRoutines();
    if (c->awoken_) Invoke(*c, &Component::OnDestroy, "OnDestroy");
    c->StopAllRoutines();  // OnDestroy may have started some
    Forget(*c);
    std::erase_if(e.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  while (!destroyQueue_.empty()) {
    Entity* e = destroyQueue_.front();
    DestroyNow(*e);  // removes itself and its descendants from the queue
  }
}

void World::RunStarts() {
  // Components enabled during these Starts wait for the next frame.
  std::vector<Component*> queue;
  queue.swap(startQueue_);
  for (Component* c : queue) {
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->running_) continue;
    c->started_ = true;
    c->UpdateRunnable();
    Invoke(*c, &Component::Start, "Start");
  }
}

void World::RunPhase(std::vector<Component*>& list, void (Component::*fn)(), const char* what) {
  const size_t n = list.size();  // components added during the phase wait for their Start
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || !c->runnable_) continue;
    try {  // inline, not through Invoke: this loop is the per-frame hot path
      (c->*fn)();
    } catch (const std::exception& e) {
      LogFailure(*c, what, e);
    }
  }
}

void World::RunFrame(double realDelta) {
  // 1. clocks and input
  double unscaled = std::clamp(realDelta, 0.0, 1.0 / 3.0);
  time_.unscaledDeltaTime = float(unscaled);
  time_.deltaTime = float(unscaled * time_.timeScale);
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup += unscaled;
  time_.fixedAccumulator += time_.deltaTime;
  ++time_.frameCount;
  for (EngineSystem* s : systems_) s->BeginFrame();
  // 2. first frames
  RunStarts();
  // 3. physics steps
  // deltaTime is bounded (1/3 s real times the scale), so every due step runs; the cap only
  // guards against an absurd time scale.
  for (int steps = 0; time_.fixedAccumulator >= time_.fixedDeltaTime && steps < kMaxPhysicsSteps; ++steps) {
    time_.fixedAccumulator -= time_.fixedDeltaTime;
    RunPhase(fixedUpdates_, &Component::FixedUpdate, "FixedUpdate");
    for (EngineSystem* s : systems_) s->PhysicsStep(time_.fixedDeltaTime);
  }
  // 4. per-frame updates
  RunPhase(updates_, &Component::Update, "Update");
  // 5. navigation
  for (EngineSystem* s : systems_) s->AfterUpdate(time_.deltaTime);
  // 6. routines
  routines_.ResumeFrameWaits();
  // 7. after-update
  RunPhase(lateUpdates_, &Component::LateUpdate, "LateUpdate");
  // 8. deferred destruction
  FlushDestroyed();
  // 9. render
  for (EngineSystem* s : systems_) s->Render();
  // 10. end of frame
  routines_.ResumeEndOfFrameWaits();
  FlushDestroyed();
  // 11. scene load
  if (pendingScene_) {
    std::string name = std::move(*pendingScene_);
    pendingScene_.reset();
    LoadSceneNow(name);
  }
  if (holes_ > 256) {
    for (auto* list : {&updates_, &lateUpdates_, &fixedUpdates_}) std::erase(*list, nullptr);
    holes_ = 0;
  }
}

Entity* World::Find(std::string_view path) const { return Entity::FindPath(roots_, path); }

std::vector<Component*> World::FindAllOfType(const TypeInfo& type, bool includeInactive) const {
  std::vector<Component*> out;
  std::function<void(Entity*)> walk = [&](Entity* e) {
    if (!includeInactive && !e->activeInHierarchy()) return;
    for (const auto& c : e->components())
      if (c->type().IsA(type)) out.push_back(c.get());
    for (Entity* ch : e->children()) walk(ch);
  };
  for (Entity* r : roots_) walk(r);
  return out;
}

Entity& World::CopyHierarchy(const Entity& src, Entity* parent, std::vector<std::pair<const Object*, Object*>>& map,
                             bool inert) {
  owned_.push_back(std::make_unique<Entity>(*this, src.name()));
  Entity& e = *owned_.back();
  e.isTemplate_ = inert;
  e.tag_ = src.tag_;
  e.layer_ = src.layer_;
  e.activeSelf_ = src.activeSelf_;
  e.transform_.CopyLocalFrom(src.transform_);
  if (parent) {
    e.parent_ = parent;
    parent->children_.push_back(&e);
  }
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
    if (dynamic_cast<const Component*>(from) == nullptr) continue;
    for (const FieldInfo* f : from->type().AllFields())
      if (f->copy) f->copy(*from, *to, remap);
  }
}

// Still asleep: registering gives creation order and phases; a wake-up follows.
void World::RegisterCopy(Entity& copy) {
  std::vector<Entity*> order;
  CollectSubtree(copy, order);
  for (Entity* e : order)
    for (auto& c : e->components_) OnComponentAdded(*c);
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
  std::vector<std::pair<const Object*, Object*>> map;
  Entity& copy = CopyHierarchy(source, parent, map);
  copy.name_ = source.name() + " (copy)";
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
  copy.RefreshActive(parent ? parent->activeInHierarchy_ : true);
  return copy;
}

}  // namespace mf
