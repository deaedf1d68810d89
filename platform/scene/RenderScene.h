// What the front end draws of the 3D scene in one frame, gathered from the running renderers
// (RendererRegistry): the shapes of mesh renderers on entities active in the hierarchy (with the outline of
// the nearest enabled Outline on the entity or a parent), the live particles of bursts as
// plain meshes, the trails and the main camera.
#pragma once

#include <optional>
#include <vector>

#include "platform/math/CameraMath.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/TrailRenderer.h"

namespace mf {

class Engine;
class Entity;

struct MeshDraw {
  MeshShape shape = MeshShape::Box;
  Mat4 world{1.0f};            // unit shape (centred, side 1) to world
  Color color;
  bool castShadow = true;
  bool outlined = false;
  Color outlineColor;
  float outlineWidth = 0;      // screen pixels
  const Entity* owner = nullptr;  // the renderer's entity; none for particles
};

struct TrailDraw {
  std::vector<Vec3> points;    // world units, oldest first, ending at the entity
  float width = 0;             // world units
  Color color;
};

class RenderScene {
 public:
  std::vector<MeshDraw> meshes;
  std::vector<TrailDraw> trails;
  std::optional<CameraView> camera;  // absent: no main camera, nothing 3D to draw

  /// Replaces the contents with this frame's view of `engine`'s world, reusing the storage.
  void Collect(Engine& engine);

 private:
  // Trails past this frame's count wait here with their point storage, for the next frame
  // that has more (projectiles come and go every frame).
  std::vector<TrailDraw> spareTrails_;
};

}  // namespace mf
