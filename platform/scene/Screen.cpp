/*
 * Holds the screen size and answers Size() even when no engine runs, by falling back to the
 * defaults.
 */
#include "platform/scene/Screen.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace mf {

bool Screen::SetSize(float width, float height) {
  // The finite tests are needed beside the range tests: NaN < 1 is false, so NaN would otherwise
  // pass. A refused size leaves both old sides in place.
  if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1) {
    if (Engine* e = Engine::TryCurrent())
      e->log().Warning("Screen size " + std::to_string(width) + " x " + std::to_string(height) +
                       " refused: both sides must be at least 1 pixel");
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

Vec2 Screen::Size() {
  if (Engine* e = Engine::TryCurrent())
    if (Screen* s = e->Find<Screen>()) return s->size();
  return {kDefaultWidth, kDefaultHeight};
}

static EngineModule kScreenModule("screen", 5, [](Engine& e) { e.Add(std::make_unique<Screen>()); });

}  // namespace mf
