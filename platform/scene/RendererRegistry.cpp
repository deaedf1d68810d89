/*
 * Keeps one list of pointers per renderer kind, with each member storing its own position there,
 * so that Add and Remove, which Join and Leave call on the matching list, need no search.
 */
#include "platform/scene/RendererRegistry.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleBurst.h"
#include "platform/scene/TrailRenderer.h"

namespace mf {

// Each member remembers its slot, so leaving is a swap with the last one.
template <class R>
void RendererRegistry::Add(std::vector<R*>& list, R& r) {
  RegistrySlot& s = r.registrySlot_;
  if (s.registry) return;
  s.registry = this;
  s.index = list.size();
  list.push_back(&r);
}

template <class R>
void RendererRegistry::Remove(std::vector<R*>& list, R& r) {
  RegistrySlot& s = r.registrySlot_;
  if (s.registry != this || s.index >= list.size() || list[s.index] != &r) return;
  // Removing A from A, B, C moves C to index 0, and its slot must follow or its own Leave would
  // fail the check above. When r is last it is rewritten onto itself, so its slot is reset only
  // afterwards.
  list[s.index] = list.back();
  list[s.index]->registrySlot_.index = s.index;
  list.pop_back();
  s.registry = nullptr;
  s.index = RegistrySlot::kNone;
}

void RendererRegistry::Join(MeshRenderer& m) { Add(meshes_, m); }
void RendererRegistry::Leave(MeshRenderer& m) { Remove(meshes_, m); }
void RendererRegistry::Join(TrailRenderer& t) { Add(trails_, t); }
void RendererRegistry::Leave(TrailRenderer& t) { Remove(trails_, t); }
void RendererRegistry::Join(ParticleBurst& b) { Add(bursts_, b); }
void RendererRegistry::Leave(ParticleBurst& b) { Remove(bursts_, b); }

static EngineModule kRendererRegistryModule("renderers", 10,
                                            [](Engine& e) { e.Add(std::make_unique<RendererRegistry>()); });

}  // namespace mf
