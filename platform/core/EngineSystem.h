// A service of the engine that takes part in the frame (physics, navigation, input, UI,
// rendering). Override only the steps you need; systems run in the order they were added.
#pragma once

namespace mf {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Step 1, after the clocks advanced: read input.
  virtual void BeginFrame() {}
  /// Step 3, once per physics step after every FixedUpdate: move bodies, report contacts.
  virtual void PhysicsStep(float fixedDeltaTime) {}
  /// Step 5: navigation agents move (scaled seconds).
  virtual void AfterUpdate(float deltaTime) {}
  /// Step 9: draw (window front end only).
  virtual void Render() {}
  /// Step 11, before the old scene's entities are destroyed, and after the new one is built.
  virtual void BeforeSceneLoad() {}
  virtual void AfterSceneLoad() {}
};

}  // namespace mf
