// The mesh and trail renderers and particle bursts that are running now (enabled, on entities active in the
// hierarchy), so the front end draws them without walking the world every frame. Renderers
// join when enabled and leave when disabled; the order is deterministic but not scene order.
#pragma once

#include <cstddef>
#include <vector>

namespace mf {

class MeshRenderer;
class ParticleBurst;
class RendererRegistry;
class TrailRenderer;

/// Where a registered renderer sits in its list; kept by the renderer itself.
/// A copied renderer starts outside every registry.
struct RegistrySlot {
  static constexpr size_t kNone = static_cast<size_t>(-1);
  RendererRegistry* registry = nullptr;
  size_t index = kNone;

  RegistrySlot() = default;
  RegistrySlot(const RegistrySlot&) {}
  RegistrySlot& operator=(const RegistrySlot&) { return *this; }
};

class RendererRegistry {
 public:
  [[nodiscard]] const std::vector<MeshRenderer*>& meshes() const { return meshes_; }
  [[nodiscard]] const std::vector<TrailRenderer*>& trails() const { return trails_; }
  [[nodiscard]] const std::vector<ParticleBurst*>& bursts() const { return bursts_; }

  void Join(MeshRenderer& m);
  void Leave(MeshRenderer& m);
  void Join(TrailRenderer& t);
  void Leave(TrailRenderer& t);
  void Join(ParticleBurst& b);
  void Leave(ParticleBurst& b);

 private:
  template <class R>
  void Add(std::vector<R*>& list, R& r);
  template <class R>
  void Remove(std::vector<R*>& list, R& r);

  std::vector<MeshRenderer*> meshes_;
  std::vector<TrailRenderer*> trails_;
  std::vector<ParticleBurst*> bursts_;
};

}  // namespace mf
