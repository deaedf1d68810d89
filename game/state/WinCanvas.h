// The win panel: freezes the game, stops the speed-up and carries the next-level button,
// which advances the level once however often it is pressed.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/AudioSource.h"

namespace mf {

class WinCanvas : public Component {
 public:
  static inline Ref<WinCanvas> instance;

  Ref<Entity> content;         // the panel's root, inactive until the win
  Ref<AudioSource> soundFx;    // the win sound; may be absent
  bool pressed = false;        // the next-level button was pressed

  void Awake() override;

  /// Plays the sound, switches the speed-up off, shows the panel and sets the time scale to 0.
  void OpenCanvas();
  /// Bound to the next-level button: the first press sets the time scale to 1 and advances.
  void PlayNextLevel();
};

}  // namespace mf
