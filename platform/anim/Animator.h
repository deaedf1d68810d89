// An entity's animation state machine: plays its controller asset every frame on scaled
// time, takes parameters and commands from game code, and calls the operation named by each
// event it passes on the first of the entity's components that registered one (TypeInfo
// methods). The renderer reads pose().
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorControllerAsset.h"
#include "platform/anim/AnimatorPlayer.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeInfo.h"

namespace mf {

class Animator : public Component {
 public:
  Ref<AnimatorControllerAsset> controller;
  float speed = 1.0f;  // playback speed (>= 0; 0 freezes the animation and its events); the
                       // one copy: each Update plays deltaTime × speed

  Animator();
  ~Animator() override;

  /// Sets a trigger; it stays set until a transition consumes it or it is reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  /// Whether a trigger is set and not yet consumed.
  [[nodiscard]] bool IsTriggerSet(std::string_view name);
  void SetBool(std::string_view name, bool value);
  [[nodiscard]] bool GetBool(std::string_view name);
  /// Plays `state` from its start; its time-0 events fire in the next Update.
  void Play(std::string_view state);
  /// Sets the playback speed; negative or non-finite values are refused with a warning.
  void SetSpeed(float s);
  /// Changes the rig (avatar) the states play on.
  void SetRig(std::string rig);
  /// The rig in use; the controller's until changed.
  [[nodiscard]] std::string rig();

  /// Name of the state playing; empty without a controller.
  [[nodiscard]] std::string currentState();
  /// Passes played in the current state (see AnimatorPlayer::NormalizedTime).
  [[nodiscard]] float normalizedTime();
  /// The current look for the renderer; the rest pose without a controller.
  [[nodiscard]] AnimPose pose();

  void Update() override;

  /// The first component of `e` that registered `operation`, or null.
  [[nodiscard]] static Component* FindHandler(const Entity& e, std::string_view operation);

 private:
  // An event's operation, found once when the player is made, not at every firing.
  struct Handler {
    std::string operation;
    Ref<Component> component;  // absent when no component had it
    const MethodInfo* method = nullptr;
    bool warned = false;
  };

  AnimatorPlayer* Player();
  void ResolveHandlers(const AnimatorController* c);
  void SpeedWarning(const std::string& text) const;
  void CallEvent(const std::string& operation);

  std::unique_ptr<AnimatorPlayer> player_;
  std::vector<Handler> handlers_;  // one per distinct operation of the controller's events
  const AnimatorControllerAsset* bound_ = nullptr;  // the asset player_ was made from
  bool updating_ = false;  // inside the player's Update: keep it even if the controller changes
};

}  // namespace mf
