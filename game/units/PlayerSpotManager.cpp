/*
 * Keeps the link between slots and the units on them, and mirrors it to the store as one kind id
 * per slot index. Start rebuilds units from the stored ids, and from then on each Update writes
 * the current occupants back until the level is won. The searches read the occupant references
 * directly, so code that lifts, drops, merges or summons a unit has to keep them current. Slot
 * order matters throughout, because it decides ties, summons and store keys.
 */
#include "game/units/PlayerSpotManager.h"

#include <string>

#include "game/core/RequiredHook.h"
#include "game/core/SummonSettingsObj.h"
#include "game/economy/UpgradeCanvas.h"
#include "game/core/SaveManager.h"
#include "game/units/PlayerController.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/numbers/Numbers.h"

namespace mf {

// A unit without a PlayerController also yields -1, the same value as an empty slot, so kind ids
// themselves must not be -1.
int PlayerSpotManager::KindOf(const Entity* unit) {
  const PlayerController* p = unit ? unit->GetComponent<PlayerController>() : nullptr;
  return p ? p->id : -1;
}

void PlayerSpotManager::Awake() {
  instance = this;
  // The same object is published a second time as its base class, for code that knows only the
  // UnitSlots interface.
  UnitSlots::instance = this;
}

// Loading must precede the first Update, whose save would otherwise write -1 over slots that are
// not filled yet.
void PlayerSpotManager::Start() { LoadSavedUnits(); }

void PlayerSpotManager::Update() {
  // After a win the store keeps the last placement saved before it, whatever then happens to the
  // units.
  if (levelWon && levelWon()) return;
  SaveUnitSpots();
}

void PlayerSpotManager::LoadSavedUnits() {
  for (size_t i = 0; i < playerSpots.size(); ++i) {
    const int id = SaveManager::GetSavedUnitSpot(int(i));
    if (id == -1) continue;
    PlayerSpot* spot = Spot(i);
    const Entity* unit = GetUnit(id);
    if (!unit || !spot) {
      // A kind of an older build or an edited store: the other slots still load, and the
      // next save writes this slot as empty.
      Engine::Current().log().Warning("slot " + std::to_string(i) + ": no unit template with id " +
                                      std::to_string(id) + "; the slot stays empty");
      continue;
    }
    Entity& copy = world().Instantiate(*unit, spot->SpotPosition(), unit->transform().rotation());
    // An active pad is what IsOpen looks at, so the slot joins the closest-slot searches.
    // `unlocked` is left alone here; a later summon on this slot calls Activate if it is still
    // false.
    if (spot->content) spot->content->SetActive(true);
    spot->occupant = &copy;
  }
  if (UpgradeCanvas::instance) UpgradeCanvas::instance->UpdateAllDisplays();
}

void PlayerSpotManager::SaveUnitSpots() {
  for (size_t i = 0; i < playerSpots.size(); ++i) {
    const PlayerSpot* spot = Spot(i);
    SaveManager::SetSavedUnitSpot(int(i), spot ? KindOf(spot->occupant.get()) : -1);
  }
}

const Entity* PlayerSpotManager::GetUnit(int id) const {
  if (!allPlayers) return nullptr;
  for (const Ref<Entity>& t : allPlayers->objs)
    if (const Entity* e = t.get(); e && KindOf(e) == id) return e;
  return nullptr;
}

PlayerSpot* PlayerSpotManager::GetEmptySpot() const {
  for (size_t i = 0; i < playerSpots.size(); ++i)
    if (PlayerSpot* s = Spot(i); s && !s->occupant) return s;
  return nullptr;
}

PlayerSpot* PlayerSpotManager::GetSpot(const Entity* occupant) const {
  PlayerSpot* found = nullptr;
  if (!occupant) return nullptr;
  for (size_t i = 0; i < playerSpots.size(); ++i)
    if (PlayerSpot* s = Spot(i); s && s->occupant.get() == occupant) found = s;
  return found;
}

PlayerSpot* PlayerSpotManager::GetClosestPlayerSpot(Vec3 pos) const {
  PlayerSpot* best = nullptr;
  float bestDistance = 0;
  for (size_t i = 0; i < playerSpots.size(); ++i) {
    PlayerSpot* s = Spot(i);
    if (!s || !s->IsOpen()) continue;
    const float d = glm::distance(s->SpotPosition(), pos);
    // The first open slot is accepted at any distance, because bestDistance starts at 0 and
    // nothing could be below it.
    if (!best || d < bestDistance) best = s, bestDistance = d;
  }
  return best;
}

PlayerSpot* PlayerSpotManager::GetClosestEmptyPlayerSpot(Vec3 pos) const {
  PlayerSpot* first = nullptr;
  PlayerSpot* lastEmpty = nullptr;
  for (size_t i = 0; i < playerSpots.size(); ++i) {
    PlayerSpot* s = Spot(i);
    if (!s || !s->IsOpen()) continue;
    if (!first) first = s;
    if (!s->occupant) lastEmpty = s;
  }
  // Starting from an occupied slot is possible only when no open slot is empty, and then the
  // second loop changes nothing, so callers must check the result's occupant. Otherwise, with
  // empty slots at distances 2 and 5 and an occupied one at 1, the search starts at 5 and ends at
  // 2.
  PlayerSpot* best = lastEmpty ? lastEmpty : first;
  if (!best) return nullptr;
  float bestDistance = glm::distance(best->SpotPosition(), pos);
  for (size_t i = 0; i < playerSpots.size(); ++i) {
    PlayerSpot* s = Spot(i);
    if (!s || !s->IsOpen() || s->occupant) continue;
    const float d = glm::distance(s->SpotPosition(), pos);
    if (d < bestDistance) best = s, bestDistance = d;
  }
  return best;
}

bool PlayerSpotManager::NoPlayers() const {
  for (size_t i = 0; i < playerSpots.size(); ++i)
    if (const PlayerSpot* s = Spot(i); s && s->occupant) return false;
  return true;
}

std::vector<Entity*> PlayerSpotManager::GetTwoMergables() const {
  std::vector<Entity*> occupied;
  for (size_t i = 0; i < playerSpots.size(); ++i)
    if (const PlayerSpot* s = Spot(i); s && s->occupant) occupied.push_back(s->occupant.get());
  // Compares by slot order, not by distance: kinds 1, 2, 2, 1 give the units of the first and
  // fourth slots, since the first occupant already has a partner.
  for (Entity* a : occupied)
    for (Entity* b : occupied)
      if (a != b && KindOf(a) == KindOf(b)) return {a, b};
  return {};
}

void PlayerSpotManager::UpgradeAllToLowestBase() {
  const UpgradeCanvas& panel = *UpgradeCanvas::instance;
  const Entity* base = panel.SummonTemplate();
  if (!base) return;
  const int baseId = KindOf(base);
  for (size_t i = 0; i < playerSpots.size(); ++i) {
    PlayerSpot* s = Spot(i);
    // Ids are compared as ranks, so higher kinds are kept. With a base id of 3, occupants 1, 3, 5
    // become 3, 3, 5, and empty slots stay empty.
    if (!s || !s->occupant || KindOf(s->occupant.get()) >= baseId) continue;
    world().Destroy(*s->occupant);
    s->occupant = &world().Instantiate(*base, s->SpotPosition(), base->transform().rotation());
  }
}

Entity* PlayerSpotManager::SummonOnEmptySpot(const Entity& unit) {
  PlayerSpot* spot = GetEmptySpot();
  if (!spot) return nullptr;
  // GetEmptySpot ignores locks, so a summon can land on a locked slot and opens it on the way.
  // Null is returned only when every slot is taken.
  if (!spot->unlocked) spot->Activate();
  Entity& copy = world().Instantiate(unit, spot->SpotPosition(), unit.transform().rotation());
  spot->occupant = &copy;
  return &copy;
}

}  // namespace mf

using mf::PlayerSpotManager;
MF_TYPE(PlayerSpotManager, mf::Component) {
  MF_REQUIRE_HOOK(t, PlayerSpotManager::levelWon);
  t.Field("playerSpots", &PlayerSpotManager::playerSpots);
  t.Field("allPlayers", &PlayerSpotManager::allPlayers);
  t.Check("playerSpots", "at most 99 slots (the store keeps and resets 99 slot keys)",
          [](const PlayerSpotManager& m) { return m.playerSpots.size() <= PlayerSpotManager::kMaxSpots; });
  t.Check("allPlayers", "a TemplateListObj asset", [](const PlayerSpotManager& m) { return bool(m.allPlayers); });
  t.Method("UpgradeAllToLowestBase", &PlayerSpotManager::UpgradeAllToLowestBase);
}
