// Draws a RenderFrame with OpenGL 3.3: lit meshes, outline shells, ground shadow blobs, trail
// ribbons, then the UI layers in screen pixels on top. No game rule lives here; the scene side
// decides what is in the frame.
#pragma once

#include <memory>
#include <string>

#include "app/window/RenderFrame.h"

namespace mf {
class Log;
}  // namespace mf

namespace mf::gfx {


struct RenderStats {
  int drawCalls = 0;      // GL draw calls of the last frame
  size_t triangles = 0;   // mesh triangles sent to GL in the last frame (outline shells too)
  size_t textTextures = 0;  // text textures cached after the last frame
};

class Renderer {
 public:
  /// `log` (optional) must outlive the renderer.
  explicit Renderer(Log* log = nullptr);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Builds shaders and shape buffers in the current GL context, which must stay current and
  /// alive until the renderer is destroyed. False with `error` filled on failure.
  bool Init(std::string& error);
  /// Draws `frame` into the current framebuffer of `widthPx` × `heightPx` pixels.
  void Draw(const RenderFrame& frame, int widthPx, int heightPx);
  /// Counts of the last Draw.
  [[nodiscard]] RenderStats Stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mf::gfx
