// A sound an entity can play. The clip is a name: the window front end synthesises a short
// sound for it; headless runs only count the plays.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace mf {

class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1;  // 0..1, times the global volume
  bool playOnEnable = false;

  /// Starts the clip from its beginning.
  void Play();
  [[nodiscard]] int playCount() const { return playCount_; }

  void OnEnable() override {
    if (playOnEnable) Play();
  }

 private:
  int playCount_ = 0;
};

}  // namespace mf
