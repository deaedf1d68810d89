// The engine's services that take part in the frame (outside services, input, interface,
// physics, navigation, rendering, the store) and the one table that says where each runs.
// A system joins the world under its name; at each engine step the world calls the systems
// kFramePlan lists for that step, in the order listed, whatever order they joined in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace mf {

/// Who takes part in the frame; one system of each at a time.
enum class SystemId : uint8_t {
  Http,        // the HTTP client's answers (OutsideServices)
  Input,       // pointer and keys (Input)
  Physics,     // collision world, bodies, trigger contacts (PhysicsSystem)
  Interface,   // canvases, presses and clicks (UISystem)
  Ads,         // the ad service's events and panels (HouseAdSimulator)
  Navigation,  // navigation mesh and agents (NavigationSystem)
  Renderer,    // the window front end's draw list
  Store,       // the preference store's commits (the Engine)
  kCount
};

/// The engine steps of a frame, in frame order (the numbers of docs/architecture.md).
enum class EngineStep : uint8_t {
  BeginFrame,       // 1, after the clocks
  PhysicsStep,      // 3, each physics step, after every FixedUpdate
  AfterUpdate,      // 5
  Render,           // 9
  BeforeSceneLoad,  // 11, before the old scene goes
  SceneUnloaded,    // 11, the old scene is gone, the new one not yet built
  AfterSceneLoad,   // 11, the new scene is built and awake
  EndFrame,         // 12, the last of the frame
  kCount
};

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Override only the steps the system is listed for in kFramePlan.
  virtual void BeginFrame() {}
  /// `fixedDeltaTime`: scaled seconds of one physics step.
  virtual void PhysicsStep(float fixedDeltaTime) {}
  /// `deltaTime`: scaled seconds of this frame.
  virtual void AfterUpdate(float deltaTime) {}
  virtual void Render() {}
  virtual void BeforeSceneLoad() {}
  virtual void SceneUnloaded() {}
  virtual void AfterSceneLoad() {}
  virtual void EndFrame() {}
};

struct PlanEntry {
  EngineStep step;
  SystemId system;
};

/// The frame, one line per system at each engine step, in the order they run.
inline constexpr PlanEntry kFramePlan[] = {
    // 1. after the clocks: outside answers first, then the input every later step reads
    {EngineStep::BeginFrame, SystemId::Http},          // HTTP answers on the main thread
    {EngineStep::BeginFrame, SystemId::Input},         // this frame's pointer and key edges
    {EngineStep::BeginFrame, SystemId::Physics},       // entities may have moved: queries re-place colliders
    {EngineStep::BeginFrame, SystemId::Interface},     // layout, then presses and clicks
    {EngineStep::BeginFrame, SystemId::Ads},           // ad events, loads, the video panel's countdown
    // 3. per physics step
    {EngineStep::PhysicsStep, SystemId::Physics},      // bodies move, trigger contacts
    // 5.
    {EngineStep::AfterUpdate, SystemId::Navigation},   // agents move
    // 9.
    {EngineStep::Render, SystemId::Interface},         // layout for drawing
    {EngineStep::Render, SystemId::Renderer},          // the draw list is collected
    // 11. a scene load
    {EngineStep::BeforeSceneLoad, SystemId::Interface},   // a held press is let go
    {EngineStep::BeforeSceneLoad, SystemId::Navigation},  // the old mesh goes before its entities
    {EngineStep::SceneUnloaded, SystemId::Store},         // commit what the old scene wrote
    {EngineStep::AfterSceneLoad, SystemId::Interface},
    {EngineStep::AfterSceneLoad, SystemId::Navigation},   // the new scene's mesh; agents join it
    // 12.
    {EngineStep::EndFrame, SystemId::Store},           // a commit when due (see PreferenceStore::Tick)
};

namespace detail {
constexpr bool InFrameOrder() {
  for (size_t i = 1; i < std::size(kFramePlan); ++i) {
    if (kFramePlan[i].step < kFramePlan[i - 1].step) return false;
    for (size_t j = 0; j < i; ++j)
      if (kFramePlan[j].step == kFramePlan[i].step && kFramePlan[j].system == kFramePlan[i].system) return false;
  }
  return true;
}
}  // namespace detail
static_assert(detail::InFrameOrder(), "kFramePlan lists the steps in frame order, each system once per step");

/// Where each step's lines start and end in kFramePlan (it is in step order).
struct PlanRange {
  uint8_t begin = 0, end = 0;
};
inline constexpr auto kPlanRanges = [] {
  std::array<PlanRange, size_t(EngineStep::kCount)> r{};
  for (size_t i = 0; i < std::size(kFramePlan); ++i) {
    PlanRange& p = r[size_t(kFramePlan[i].step)];
    if (p.begin == p.end) p.begin = uint8_t(i);
    p.end = uint8_t(i + 1);
  }
  return r;
}();

}  // namespace mf
