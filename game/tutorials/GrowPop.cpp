/*
 * Drives a pop-in through the entity's local scale. Awake records the designed scale and derives
 * the overshoot from it, and each enable resets the scale and starts a routine that moves it frame
 * by frame through three targets.
 */
#include "game/tutorials/GrowPop.h"

#include "platform/core/DataLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

namespace mf {

namespace {
constexpr float kCloseEnough = 0.05f;
constexpr float kPopPhaseSpeedUp = 5.0f;
}  // namespace

void GrowPop::Awake() {
  // The designed scale must be read before the next line overwrites it; later code has no other
  // source for it.
  originalSize_ = transform().localScale();
  transform().SetLocalScale(startSize);
  targetGrowSize_ = originalSize_ * popSize;
}

void GrowPop::OnEnable() {
  transform().SetLocalScale(startSize);
  StartRoutine("GrowCo", GrowCo());
}

Routine GrowPop::GrowCo() {
  co_await WaitForSeconds(initialDelay);
  // Grow, overshoot, settle: each phase checks its distance in the frame the one before ended.
  while (StepTowards(originalSize_, growSpeed)) co_await WaitForNextFrame();
  while (StepTowards(targetGrowSize_, growSpeed * kPopPhaseSpeedUp)) co_await WaitForNextFrame();
  while (StepTowards(originalSize_, growSpeed * kPopPhaseSpeedUp)) co_await WaitForNextFrame();
  // The last phase stops up to 0.05 short, so the exact designed scale is written here.
  transform().SetLocalScale(originalSize_);
}

bool GrowPop::StepTowards(const Vec3& target, float speed) {
  const Vec3 scale = transform().localScale();
  const Vec3 d = target - scale;
  // Distance is measured along the scale vector's diagonal: growing from (0,0,0) to (1,1,1) covers
  // about 1.73 units, roughly 1.7 seconds at speed 1.
  const float length = glm::length(d);
  if (length <= kCloseEnough) return false;
  const float step = Engine::Current().time().deltaTime * speed;
  // A step longer than the remaining distance lands on the target instead of jumping past it.
  transform().SetLocalScale(length <= step ? target : scale + d / length * step);
  return true;
}

}  // namespace mf
using mf::GrowPop;
MF_TYPE(GrowPop, mf::Component) {
  t.Field("startSize", &GrowPop::startSize).Required();
  t.Field("initialDelay", &GrowPop::initialDelay);
  t.Field("popSize", &GrowPop::popSize).Required();
  t.Field("growSpeed", &GrowPop::growSpeed).Required();
  t.Property("originalSize", [](const GrowPop& g) { return g.originalSize(); });
  t.Property("targetGrowSize", [](const GrowPop& g) { return g.targetGrowSize(); });
  t.Check("initialDelay", "seconds, 0 to 3600",
          [](const GrowPop& g) { return mf::DataLimits::Seconds(g.initialDelay); });
  t.Check("growSpeed", "more than 0 (the pop would never end)", [](const GrowPop& g) { return g.growSpeed > 0; });
}
