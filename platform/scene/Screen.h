// The size of the screen the game draws to, in pixels. Headless runs keep the phone-sized
// default; the window front end sets the real size whenever the window changes.
#pragma once

#include "platform/math/Math.h"

namespace mf {

class Screen {
 public:
  static constexpr float kDefaultWidth = 1080;   // pixels
  static constexpr float kDefaultHeight = 1920;  // pixels

  [[nodiscard]] float width() const { return width_; }
  [[nodiscard]] float height() const { return height_; }
  [[nodiscard]] Vec2 size() const { return {width_, height_}; }
  /// Sets the size in pixels; a size below 1 pixel or not finite is refused with a warning.
  bool SetSize(float width, float height);

  /// The running engine's screen size, or the default when no engine or service exists.
  [[nodiscard]] static Vec2 Size();

 private:
  float width_ = kDefaultWidth;
  float height_ = kDefaultHeight;
};

}  // namespace mf
