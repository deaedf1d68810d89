/*
 * Keeps a slot's unlocked flag and its pad's visibility in step, and tells where the slot's unit
 * stands.
 */
#include "game/units/PlayerSpot.h"

#include "platform/core/Reflect.h"

namespace mf {

void PlayerSpot::Awake() {
  // Only the pad is switched; the slot's own entity is left alone, so a summon can still pick a
  // locked slot and open it.
  if (content) content->SetActive(unlocked);
}

void PlayerSpot::Activate() {
  unlocked = true;
  if (content) content->SetActive(true);
}

Vec3 PlayerSpot::SpotPosition() const {
  return spotPoint ? spotPoint->transform().position() : transform().position();
}

}  // namespace mf

using mf::PlayerSpot;
MF_TYPE(PlayerSpot, mf::Component) {
  t.Field("spotPoint", &PlayerSpot::spotPoint);
  t.Field("occupant", &PlayerSpot::occupant);
  t.Field("content", &PlayerSpot::content);
  t.Field("unlocked", &PlayerSpot::unlocked);
  t.Check("spotPoint", "an entity", [](const PlayerSpot& s) { return bool(s.spotPoint); });
  t.Check("content", "the slot's pad entity", [](const PlayerSpot& s) { return bool(s.content); });
  t.Method("Activate", &PlayerSpot::Activate);
}
