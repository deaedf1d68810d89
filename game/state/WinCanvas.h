// The win panel: freezes the game (a hold on the engine's freeze until its button is pressed
// or it is destroyed), stops the speed-up and carries the next-level button, which advances
// the level once however often it is pressed.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TimeFreeze.h"
#include "platform/scene/AudioSource.h"

namespace mf {

class WinCanvas : public Component {
 public:
  static inline Ref<WinCanvas> instance;

  Ref<Entity> content;         // the panel's root, inactive until the win
  Ref<AudioSource> soundFx;    // the win sound; may be absent
  bool pressed = false;        // the next-level button was pressed

  void Awake() override;
  void OnDestroy() override;

  /// Plays the sound, switches the speed-up off, shows the panel and freezes the game.
  void OpenCanvas();
  /// Bound to the next-level button: the first press lets the game go, asks for time
  /// scale 1 and advances.
  void PlayNextLevel();

 private:
  TimeFreeze::Handle freeze_;
};

}  // namespace mf
