// The UI half of the renderer: images and texts of the UI layers, in screen pixels with the
// origin at the bottom left, drawn over the 3D scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/window/RenderFrame.h"

namespace mf {
class Log;
}  // namespace mf

namespace mf::gfx {


class UiPainter {
 public:
  /// `log` (optional) must outlive the painter.
  explicit UiPainter(Log* log = nullptr);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  /// Builds the UI program and quad in the current GL context. False with `error` on failure.
  bool Init(std::string& error);
  /// Draws the layers in order onto a `widthPx` × `heightPx` target; returns the draw calls made.
  int Draw(const std::vector<UiLayer>& layers, int widthPx, int heightPx);
  /// Text textures held now.
  [[nodiscard]] size_t CachedTexts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mf::gfx
