#include "game/tutorials/MergeTut.h"

#include "game/core/RequiredHook.h"
#include "game/core/SaveManager.h"
#include "game/tutorials/TutorialServices.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/scene/Camera.h"

namespace mf {

namespace {
constexpr double kRestAtStart = 1.0;   // real seconds the hand rests on targetA
constexpr double kHiddenBreak = 0.25;  // real seconds between the two passes
constexpr int kPasses = 2;

// A unit's point on the screen plane; the hand is an interface element, so depth is dropped.
Vec3 ScreenPoint(const Camera& camera, const Entity& unit) {
  const Vec3 p = camera.WorldToScreenPoint(unit.transform().position());
  return {p.x, p.y, 0};
}
}  // namespace

void MergeTut::Awake() { instance = this; }

void MergeTut::Start() {
  if (Event<>* summon = TutorialServices::SummonEvent()) summon->Add(this, &MergeTut::OnSummon);
}

void MergeTut::OnDestroy() {
  if (Event<>* summon = TutorialServices::SummonEvent()) summon->Remove(this, &MergeTut::OnSummon);
}

// The pair is searched only when the first test passes: a summon that leaves an empty slot
// after the first run keeps the targets as they were.
void MergeTut::OnSummon() {
  if ((!TutorialServices::HasEmptySpot() || SaveManager::MergeTutDone() == 0) && GetTwoMergables()) ShowTut();
}

bool MergeTut::GetTwoMergables() {
  const std::vector<Entity*> pair = TutorialServices::TwoMergables();
  if (pair.size() != 2) return false;
  targetA = pair[0];
  targetB = pair[1];
  return true;
}

bool MergeTut::HaveTargets() {
  if (targetA && targetB) return true;
  return GetTwoMergables();
}

void MergeTut::ShowTut() {
  StopAllRoutines();
  // Nothing to point at: no run, no flag, and no overlay left up by a run just stopped.
  if (!HaveTargets()) {
    Hide();
    return;
  }
  StartRoutine("MergeTutCo", MergeTutCo());
}

void MergeTut::StopTut() {
  StopAllRoutines();
  Hide();
}

void MergeTut::Hide() {
  if (content) content->SetActive(false);
  if (handContent) handContent->SetActive(false);
}

Routine MergeTut::MergeTutCo() {
  SaveManager::SetMergeTutDone(1);
  co_await WaitForSecondsRealtime(startDelay);
  // A unit may have gone during the wait (a merge, a base upgrade): look again.
  const Camera* camera = Camera::Main();
  if (!HaveTargets() || !camera || !content || !handContent) {
    Hide();
    co_return;
  }
  content->SetActive(true);
  handContent->SetActive(true);
  // Taken once: the path does not follow units that move later.
  const Vec3 posA = ScreenPoint(*camera, *targetA);
  const Vec3 posB = ScreenPoint(*camera, *targetB);
  Transform& hand = handContent->transform();
  for (int pass = 0; pass < kPasses; ++pass) {
    handContent->SetActive(true);
    hand.SetPosition(posA);
    co_await WaitForSecondsRealtime(kRestAtStart);
    for (;;) {
      const Vec3 at = hand.position();
      const Vec3 to = posB - at;
      const float distance = glm::length(to);
      if (distance <= kArrivedDistance) break;
      const float step = Engine::Current().time().deltaTime * handMoveSpeed;
      hand.SetPosition(distance <= step ? posB : at + to / distance * step);
      co_await WaitForNextFrame();
    }
    co_await WaitForSecondsRealtime(pauseDelay);
    handContent->SetActive(false);
    co_await WaitForSecondsRealtime(kHiddenBreak);
    SaveManager::SetMergeTutDone(1);
  }
  content->SetActive(false);
}

}  // namespace mf

using mf::MergeTut;
MF_TYPE(MergeTut, mf::Component) {
  MF_REQUIRE_HOOK(t, TutorialServices::hasEmptySpot);
  MF_REQUIRE_HOOK(t, TutorialServices::summonEvent);
  MF_REQUIRE_HOOK(t, TutorialServices::twoMergables);
  t.Field("content", &MergeTut::content);
  t.Field("handContent", &MergeTut::handContent);
  t.Property("targetA", [](const MergeTut& m) { return m.targetA; });
  t.Property("targetB", [](const MergeTut& m) { return m.targetB; });
  t.Field("handMoveSpeed", &MergeTut::handMoveSpeed).Required();
  t.Field("pauseDelay", &MergeTut::pauseDelay).Required();
  t.Field("startDelay", &MergeTut::startDelay).Required();
  t.Check("startDelay", "seconds, 0 to 3600", [](const MergeTut& m) { return mf::DataLimits::Seconds(m.startDelay); });
  t.Check("pauseDelay", "seconds, 0 to 3600", [](const MergeTut& m) { return mf::DataLimits::Seconds(m.pauseDelay); });
  t.Check("handMoveSpeed", "more than 0 (the hand would never arrive)",
          [](const MergeTut& m) { return m.handMoveSpeed > 0; });
  t.Method("ShowTut", &MergeTut::ShowTut);
  t.Method("StopTut", &MergeTut::StopTut);
}
