#include "platform/core/Lifecycle.h"

#include <string>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace mf {

bool Lifecycle::ShouldBeActive(const Entity& e) {
  return e.activeSelf_ && !e.isTemplate_ && !e.asleep_ && !e.dying_ && (!e.parent_ || e.parent_->activeInHierarchy_);
}

// No callback runs here: every flag of the subtree is right before the first one does.
void Lifecycle::UpdateFlags(Entity& e) {
  const bool now = ShouldBeActive(e);
  if (now == e.activeInHierarchy_) return;  // then the children's states stand too
  e.activeInHierarchy_ = now;
  if (e.parent_) e.parent_->ChildChanged();
  changed_.push_back(&e);
  for (Entity* child : e.children_) UpdateFlags(*child);
}

void Lifecycle::HierarchyChanged(Entity& e) {
  const size_t from = changed_.size();
  UpdateFlags(e);
  SettleFrom(from);
}

void Lifecycle::ComponentChanged(Component& c) { Settle(c); }

// Entities are never deleted while callbacks run (destruction waits for step 8), so the
// pointers stand; indices, since callbacks may add components.
void Lifecycle::SettleFrom(size_t from) {
  const size_t end = changed_.size();
  for (size_t i = from; i < end; ++i) {
    Entity& e = *changed_[i];
    for (size_t k = 0; k < e.components_.size(); ++k) Settle(*e.components_[k]);
  }
  changed_.resize(from);
}

// One callback at a time, then a fresh look: the callback may have changed any flag. A
// component inside one of its own callbacks is left to that loop.
void Lifecycle::Settle(Component& c) {
  if (c.settling_) return;
  c.settling_ = true;
  for (int round = 0;; ++round) {
    if (round == kMaxRounds) {
      log_.Error(c.type().name + " on '" + c.entity().Path() +
                 "' keeps switching itself on and off in its own callbacks; left as it stands");
      break;
    }
    const Entity& e = *c.entity_;
    const bool active = e.activeInHierarchy_ && !c.asleep_;
    if (active && !c.awoken_) {
      c.awoken_ = true;
      world_.Invoke(c, &Component::Awake, "Awake");
      continue;
    }
    const bool run = active && c.enabled_ && !c.dying_;
    if (run && !c.running_) {
      c.running_ = true;
      c.stepping_ = c.started_;
      world_.Invoke(c, &Component::OnEnable, "OnEnable");
      if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(c.id());
      }
      continue;
    }
    if (!run && c.running_) {
      const bool entityLeft = !e.activeInHierarchy_;
      c.running_ = false;
      c.stepping_ = false;
      world_.Invoke(c, &Component::OnDisable, "OnDisable");
      if (entityLeft) c.StopAllRoutines();  // even if a callback brought the entity back since
      continue;
    }
    if (!e.activeInHierarchy_ && c.HasRoutinesToStop()) {  // not the one deactivating it from inside
      c.StopAllRoutines();
      continue;
    }
    break;
  }
  c.settling_ = false;
}

// Depth first, so a parent's state is right when a child's is worked out, and callbacks
// come parent first as on any hierarchy change.
void Lifecycle::Wake(Entity& root) {
  const size_t from = changed_.size();
  CollectSubtree(root, changed_);
  for (size_t i = from; i < changed_.size(); ++i) {
    Entity& e = *changed_[i];
    e.asleep_ = false;
    for (auto& c : e.components_) c->asleep_ = false;
    const bool now = ShouldBeActive(e);
    if (now != e.activeInHierarchy_ && e.parent_) e.parent_->ChildChanged();
    e.activeInHierarchy_ = now;
  }
  SettleFrom(from);
}

void Lifecycle::CollectSubtree(Entity& root, std::vector<Entity*>& out) {
  out.push_back(&root);
  for (Entity* child : root.children_) CollectSubtree(*child, out);
}

void Lifecycle::BeginFrame() {
  startsDue_.swap(startQueue_);  // startQueue_ takes the emptied buffer and keeps its capacity
  // The two buffers take turns: both as large as the largest wave of starts so far, so a
  // wave as large again allocates nothing.
  if (startQueue_.capacity() < startsDue_.capacity()) startQueue_.reserve(startsDue_.capacity());
}

// Components enabled during these Starts join startQueue_ and wait for the next frame.
void Lifecycle::RunStarts() {
  for (size_t i = 0; i < startsDue_.size(); ++i) {
    auto* c = static_cast<Component*>(Object::Lookup(startsDue_[i]));
    if (!c) continue;  // destroyed while it waited
    c->startQueued_ = false;
    if (c->started_ || !c->running_) continue;
    c->started_ = true;
    c->stepping_ = true;
    world_.Invoke(*c, &Component::Start, "Start");
  }
  startsDue_.clear();
}

bool Lifecycle::DestroyPass(Entity& e) {
  bool called = false;
  for (size_t k = 0; k < e.components_.size(); ++k) {
    Component& c = *e.components_[k];
    if (!c.awoken_) continue;
    c.awoken_ = false;
    world_.Invoke(c, &Component::OnDestroy, "OnDestroy");
    called = true;
  }
  // Callbacks may move children in or out: indices, and the caller passes again when
  // anything was called, so a child shifted past is not missed.
  for (size_t i = 0; i < e.children_.size(); ++i) called |= DestroyPass(*e.children_[i]);
  return called;
}

void Lifecycle::TearDown(Entity& root) {
  MF_ASSERT(!tearingDown_, "a hierarchy is destroyed while another one's callbacks run");
  tearingDown_ = true;
  teardown_.clear();
  CollectSubtree(root, teardown_);
  for (size_t i = 0; i < teardown_.size(); ++i) {
    Entity& e = *teardown_[i];
    for (size_t k = 0; k < e.components_.size(); ++k)
      world_.Invoke(*e.components_[k], &Component::OnTeardown, "OnTeardown");
  }
  root.dying_ = true;  // inactive from here on, whatever the flags: OnDisable parent first
  HierarchyChanged(root);
  int pass = 0;
  while (DestroyPass(root))
    if (++pass == kMaxDestroyPasses) {
      log_.Error("Destroying '" + root.Path() + "': OnDestroy callbacks keep moving entities in; the rest go without");
      break;
    }
  for (Entity* e : teardown_)
    if (e != &root && !e->IsDescendantOf(root))
      for (size_t k = 0; k < e->components_.size(); ++k)
        world_.Invoke(*e->components_[k], &Component::OnSpared, "OnSpared");
  teardown_.clear();
  tearingDown_ = false;
}

void Lifecycle::TearDown(Component& c) {
  world_.Invoke(c, &Component::OnTeardown, "OnTeardown");
  c.dying_ = true;
  Settle(c);
  c.StopAllRoutines();
  if (c.awoken_) {
    c.awoken_ = false;
    world_.Invoke(c, &Component::OnDestroy, "OnDestroy");
  }
  c.StopAllRoutines();  // OnDestroy may have started some
}

}  // namespace mf
