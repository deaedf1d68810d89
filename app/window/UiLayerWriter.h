// Rewrites a frame's interface layers in place. A draw list collected every frame mostly
// repeats the last one, so its layers, their items and the texts' strings are overwritten
// where they stand instead of being built anew: a steady frame allocates nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "app/window/RenderFrame.h"

namespace mf::gfx {

class UiLayerWriter {
 public:
  /// Starts a rewrite of `layers` from the first one.
  explicit UiLayerWriter(std::vector<UiLayer>& layers) : layers_(layers) {}
  UiLayerWriter(const UiLayerWriter&) = delete;
  UiLayerWriter& operator=(const UiLayerWriter&) = delete;
  /// Drops the layers past the last one begun, and the items past the last one written.
  ~UiLayerWriter() { Finish(); }

  /// Begins the next layer; items written now go into it, in order.
  void BeginLayer();
  /// The next image or text of the current layer, with default values (a text's string is
  /// empty but keeps its storage). The reference lasts until the next call.
  UiImage& Image();
  UiText& Text();
  /// The current layer, emptied, for code that appends to it itself.
  UiLayer& TakeLayer();

  void Finish();

 private:
  void EndLayer();

  std::vector<UiLayer>& layers_;
  size_t layer_ = 0;       // layers begun
  size_t item_ = 0;        // items written in the current one
  bool taken_ = false;     // the current layer is appended to by its taker
};

}  // namespace mf::gfx
