// Pick-up, drop and merging through pointer events at the screen points of the units, the
// first-merge showcase, and the merge conditions.
#include <gtest/gtest.h>

#include "tests/game/units/UnitsFixture.h"

namespace mf::test {
namespace {

// Each test builds a level with MakeUnitLevel, runs a frame and stands units on slots with Place.
// It then either queues pointer events at the screen points of world positions or calls a unit's
// MergeController directly. A queued event takes effect in a following frame, so checks come after
// Frames. Results are read from the slots' occupants, mostly through Kinds, where -1 is an empty
// slot, and from the pick-up's carried unit, the saved slots and the merge camera.
class MergeTest : public UnitsTest {
 protected:
  Vec3 SlotAt(const UnitLevel& u, size_t i) { return u.spots[i]->SpotPosition(); }
  /// Five open slots with a unit of kind 1 on slots 0 and 1.
  UnitLevel TwoEqualUnits() {
    UnitLevel u = MakeUnitLevel(5, 5);
    Frames(1);
    Place(u, 0, 1);
    Place(u, 1, 1);
    return u;
  }
  // The limit of 600 frames makes a showcase that never ends fail the caller's next check instead
  // of hanging the test.
  void RunShowcase(const UnitLevel& u) {
    for (int i = 0; i < 600 && u.mergeCam->showing(); ++i) Frames(1);
  }
};

TEST_F(MergeTest, DraggingAUnitOntoAnEqualOneMergesItOnThePartnersSlot) {
  UnitLevel u = TwoEqualUnits();
  // Read before the drag, because the showcase moves the camera and the test later compares
  // against this exact position.
  const Vec3 home = u.mergeCam->transform().position();
  Drag(SlotAt(u, 1), SlotAt(u, 0));
  // Both units of kind 1 are gone and their mergeResult, kind 2, stands on slot 0, where the drag
  // ended, not on slot 1, where it began.
  EXPECT_EQ(Kinds(u), (std::vector<int>{2, -1, -1, -1, -1}));
  EXPECT_EQ(u.spots[0]->occupant->transform().rotation(), kIdentityRotation);
  EXPECT_EQ(SaveManager::GetUnitUnlocked(2), 1);
  EXPECT_EQ(u.pickup->currentPickedUpUnit.get(), nullptr);

  // The showcase: pick-up is off until the camera is home again.
  EXPECT_TRUE(u.mergeCam->showing());
  EXPECT_TRUE(u.pickup->disabled);
  Frames(5);
  EXPECT_NE(u.mergeCam->transform().position(), home);
  RunShowcase(u);
  EXPECT_FALSE(u.mergeCam->showing());
  EXPECT_FALSE(u.pickup->disabled);
  EXPECT_EQ(u.mergeCam->transform().position(), home);
  // The extra frame means the test does not demand that the slots be saved in the same frame in
  // which the showcase ends.
  Frames(1);
  EXPECT_EQ(SaveManager::GetSavedUnitSpot(0), 2);
  EXPECT_EQ(SaveManager::GetSavedUnitSpot(1), -1);

  // A second merge into the same kind runs no showcase.
  Place(u, 3, 1);
  Place(u, 4, 1);
  // Slots 3 and 4 are used because slot 0 now holds the kind 2 unit, 6 world units from slot 3 and
  // so no part of this merge.
  Drag(SlotAt(u, 4), SlotAt(u, 3));
  EXPECT_EQ(Kinds(u), (std::vector<int>{2, -1, -1, 2, -1}));
  EXPECT_FALSE(u.mergeCam->showing());
}

TEST_F(MergeTest, ATapLiftsTheUnitAndSetsItBackOnItsSlot) {
  UnitLevel u = MakeUnitLevel(5, 5);
  Frames(1);
  Entity& unit = Place(u, 2, 1);
  // Half a unit above the slot is the centre of the unit's box collider, so the press hits the
  // unit and not the ground beneath it.
  Pointer(PointerPhase::Down, SlotAt(u, 2) + Vec3(0, 0.5f, 0));
  Frames(1);
  EXPECT_EQ(u.pickup->currentPickedUpUnit.get(), &unit);
  EXPECT_EQ(u.spots[2]->occupant.get(), nullptr);  // carried: on no slot
  // The slot lies at y 0 and the fixture sets pickupHeight to 1.
  EXPECT_NEAR(unit.transform().position().y, 1.0f, 1e-3f);
  Frames(1);
  EXPECT_EQ(SaveManager::GetSavedUnitSpot(2), -1);
  Pointer(PointerPhase::Up, SlotAt(u, 2));
  Frames(1);
  EXPECT_EQ(u.spots[2]->occupant.get(), &unit);
  EXPECT_EQ(unit.transform().position(), SlotAt(u, 2));
}

TEST_F(MergeTest, AUnitOnNoSlotIsLiftedWithoutTouchingTheSlotsAndLandsOnTheNearestEmptyOne) {
  UnitLevel u = MakeUnitLevel(5, 5);
  Frames(1);
  Place(u, 0, 3);
  Place(u, 1, 2);
  // In front of the unit on slot 1, owned by no slot; no equal unit anywhere.
  Entity& stray = world().Instantiate(*chain_[0], Vec3(2, 0, 3), kIdentityRotation);
  // Collecting the events in a list also catches a second event for the same lift.
  std::vector<Entity*> picked;
  u.pickup->onPickedUp.Add([&](Entity& e) { picked.push_back(&e); });
  Pointer(PointerPhase::Down, Vec3(2, 0.5f, 3));
  Frames(1);
  EXPECT_EQ(u.pickup->currentPickedUpUnit.get(), &stray);
  EXPECT_EQ(picked, std::vector<Entity*>{&stray});
  EXPECT_EQ(Kinds(u), (std::vector<int>{3, 2, -1, -1, -1}));
  Pointer(PointerPhase::Up, Vec3(2, 0, 3));
  Frames(1);
  EXPECT_EQ(u.pickup->currentPickedUpUnit.get(), nullptr);
  EXPECT_EQ(u.spots[2]->occupant.get(), &stray);
  EXPECT_EQ(stray.transform().position(), SlotAt(u, 2));
  EXPECT_EQ(Kinds(u), (std::vector<int>{3, 2, 1, -1, -1}));
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(MergeTest, APressOnTheGroundCarriesNothing) {
  UnitLevel u = MakeUnitLevel(5, 5);
  Frames(1);
  Place(u, 2, 1);
  Pointer(PointerPhase::Down, Vec3(3, 0, 3));
  Frames(1);
  // The press missed the unit, whose box spans x 3.5 to 4.5. Moving onto it with the pointer still
  // down must not lift it.
  Pointer(PointerPhase::Move, SlotAt(u, 2));
  Frames(1);
  EXPECT_EQ(u.pickup->currentPickedUpUnit.get(), nullptr);
}

struct RangeCase {
  float distance;
  bool merges;
};

TEST_F(MergeTest, MergeRangeIsThreeInclusive) {
  for (const RangeCase c : {RangeCase{3.0f, true}, RangeCase{3.01f, false}, RangeCase{1.0f, true}}) {
    Start();
    UnitLevel u = MakeUnitLevel(2, 2);
    Frames(1);
    Place(u, 0, 1);
    Entity& carried = Place(u, 1, 1);
    // Clearing the occupant leaves the unit on no slot, the state it would be in while carried.
    u.spots[1]->occupant.Reset();
    u.spots[1]->content->SetActive(false);  // only slot 0 is open: it is the nearest
    // Slot 0 is at the origin, so the z offset is the exact distance and 3.0 tests the limit
    // without rounding.
    carried.transform().SetPosition(SlotAt(u, 0) + Vec3(0, 0, c.distance));
    EXPECT_EQ(carried.GetComponent<MergeController>()->TryMerge(), c.merges) << c.distance;
  }
}

TEST_F(MergeTest, NoMergeOverANearerEmptySlotOrWithAnUnequalUnitOrTheLastKind) {
  UnitLevel u = MakeUnitLevel(5, 5, {1, 2});
  Frames(1);
  Place(u, 0, 1);
  Entity& carried = Place(u, 4, 1);
  u.spots[4]->occupant.Reset();
  // At x 1.2 slot 1 is 0.8 away along x and slot 0 is 1.2. The equal unit on slot 0 is within
  // merge range, so only the nearer empty slot prevents the merge.
  carried.transform().SetPosition(Vec3(1.2f, 1, 0));  // slot 1 (empty) is nearer than slot 0
  EXPECT_FALSE(carried.GetComponent<MergeController>()->TryMerge());
  Place(u, 1, 2);
  EXPECT_FALSE(carried.GetComponent<MergeController>()->TryMerge());  // unequal kinds
  Entity& last = Place(u, 3, 2);
  u.spots[3]->occupant.Reset();
  // The equal unit on slot 1 is now the nearest at 0.2 along x, so range and kind both fit and
  // only the missing mergeResult can refuse.
  last.transform().SetPosition(Vec3(2.2f, 1, 0));
  EXPECT_FALSE(last.GetComponent<MergeController>()->TryMerge());  // kind 2 merges into nothing
}

TEST_F(MergeTest, DuringTheShowcaseAPressIsIgnored) {
  UnitLevel u = TwoEqualUnits();
  Entity& other = Place(u, 3, 3);
  // This first merge into kind 2 starts the showcase that the press below has to run into.
  Drag(SlotAt(u, 1), SlotAt(u, 0));
  ASSERT_TRUE(u.mergeCam->showing());
  Pointer(PointerPhase::Down, SlotAt(u, 3) + Vec3(0, 0.5f, 0));
  Frames(1);
  EXPECT_EQ(u.pickup->currentPickedUpUnit.get(), nullptr);
  EXPECT_EQ(u.spots[3]->occupant.get(), &other);
  Pointer(PointerPhase::Up, SlotAt(u, 3));
  RunShowcase(u);
  EXPECT_FALSE(u.pickup->disabled);
}

TEST_F(MergeTest, TheShowcaseSurvivesItsTargetBeingDestroyed) {
  SaveManager::SetBaseUpgradeLevel(2);  // summons now make kind 2
  UnitLevel u = TwoEqualUnits();
  const Vec3 home = u.mergeCam->transform().position();
  // Kind 1 merges into kind 2 here; raising the base level to 3 replaces it mid-showcase.
  Drag(SlotAt(u, 1), SlotAt(u, 0));
  ASSERT_TRUE(u.mergeCam->showing());
  Frames(3);
  SaveManager::SetBaseUpgradeLevel(3);
  // This replaces the kind 2 unit that the camera is showing, so the showcase must finish and
  // return home without its target.
  u.slots->UpgradeAllToLowestBase();
  Frames(1);
  RunShowcase(u);
  EXPECT_FALSE(u.mergeCam->showing());
  EXPECT_FALSE(u.pickup->disabled);
  EXPECT_EQ(u.mergeCam->transform().position(), home);
  EXPECT_EQ(Kinds(u)[0], 3);
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(MergeTest, ADropWithItsSlotTakenWhileCarriedGoesToTheFirstEmptySlotAndOpensIt) {
  UnitLevel u = MakeUnitLevel(3, 2);  // slot 2 locked
  Frames(1);
  Place(u, 0, 3);
  Entity& carried = Place(u, 1, 1);
  Pointer(PointerPhase::Down, SlotAt(u, 1) + Vec3(0, 0.5f, 0));
  Frames(1);
  ASSERT_EQ(u.pickup->currentPickedUpUnit.get(), &carried);
  // Lifting emptied slot 1, so Place can fill it. Kinds 3, 2 and 1 all differ, which rules out a
  // merge and leaves locked slot 2 as the only place to land.
  Place(u, 1, 2);  // a summon takes the carried unit's slot
  Pointer(PointerPhase::Up, SlotAt(u, 1));
  Frames(1);
  EXPECT_EQ(u.spots[2]->occupant.get(), &carried);
  EXPECT_TRUE(u.spots[2]->IsOpen());
  EXPECT_EQ(Kinds(u), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(u.pickup->currentPickedUpUnit.get(), nullptr);
}

TEST_F(MergeTest, ADropWithEverySlotTakenKeepsTheUnitCarriedUntilTheNextRelease) {
  UnitLevel u = MakeUnitLevel(2, 2);
  Frames(1);
  Place(u, 0, 3);
  Entity& carried = Place(u, 1, 1);
  Pointer(PointerPhase::Down, SlotAt(u, 1) + Vec3(0, 0.5f, 0));
  Frames(1);
  Entity& filler = Place(u, 1, 2);
  Pointer(PointerPhase::Up, SlotAt(u, 1));
  Frames(1);
  EXPECT_EQ(u.pickup->currentPickedUpUnit.get(), &carried);
  EXPECT_EQ(u.spots[1]->occupant.get(), &filler);  // never two units on one slot
  world().Destroy(filler);
  u.spots[1]->occupant.Reset();
  // The unit is still carried, so this press on bare ground only serves to bring about another
  // release. Slot 1 is by then the only empty slot.
  Pointer(PointerPhase::Down, Vec3(4, 0, 4));
  Frames(1);
  Pointer(PointerPhase::Up, Vec3(4, 0, 4));
  Frames(1);
  EXPECT_EQ(u.spots[1]->occupant.get(), &carried);
  EXPECT_EQ(u.pickup->currentPickedUpUnit.get(), nullptr);
}

TEST_F(MergeTest, OutlineLightsWhileCarriedAndOnContactWithAnEqualUnit) {
  UnitLevel u = MakeUnitLevel(3, 3);
  Frames(1);
  Entity& a = Place(u, 0, 1);
  Entity& b = Place(u, 1, 1);
  Entity& c = Place(u, 2, 2);
  // The pick-up, drop and trigger methods are called directly, so the outline is tested without
  // pointer events or physics contacts.
  auto* ma = a.GetComponent<MergeController>();
  ma->OnPickup();
  EXPECT_TRUE(ma->outline->enabled());
  EXPECT_EQ(ma->outline->outlineColor, u.pickup->pickupColor);
  ma->OnTriggerEnter(*b.GetComponent<Collider>());
  EXPECT_EQ(ma->outline->outlineColor, u.pickup->canMergeColor);
  ma->OnTriggerEnter(*c.GetComponent<Collider>());  // unequal: no change
  EXPECT_EQ(ma->outline->outlineColor, u.pickup->canMergeColor);
  ma->OnTriggerExit(*c.GetComponent<Collider>());  // any unit's end puts the carried colour back
  EXPECT_EQ(ma->outline->outlineColor, u.pickup->pickupColor);
  EXPECT_TRUE(ma->outline->enabled());
  auto* mb = b.GetComponent<MergeController>();
  // Unit b is not carried, so its outline goes off when contact ends, whereas the carried unit's
  // stays lit in the pick-up colour.
  mb->OnTriggerEnter(*a.GetComponent<Collider>());
  EXPECT_TRUE(mb->outline->enabled());
  mb->OnTriggerExit(*a.GetComponent<Collider>());
  EXPECT_FALSE(mb->outline->enabled());
  ma->OnDrop();
  EXPECT_FALSE(ma->outline->enabled());
}

}  // namespace
}  // namespace mf::test
