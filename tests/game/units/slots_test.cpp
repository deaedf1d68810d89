// The slot queries with their tie-breaks, the saved placement and the raise of weak units.
#include <gtest/gtest.h>

#include "tests/game/units/UnitsFixture.h"

namespace mf::test {
namespace {

// Fills a row of slots two units apart with units of given kinds, then asks PlayerSpotManager for
// slots, pairs and upgrades, or runs frames to have the placement saved and rebuilt. Table tests
// call Start for each case to get a new world. The save store outlives a Start, which the relaunch
// test relies on.
class SlotsTest : public UnitsTest {};

struct ClosestEmptyCase {
  const char* name;
  std::vector<int> kinds;  // -1 empty, per slot
  std::vector<bool> open;
  Vec3 pos;
  int expected;  // slot index, -1 for none
};

// Both tie rules fit a search that begins with the last empty open slot and changes only for a
// strictly nearer one. In the "nearest empty" case, x = 6.5 is 0.5 from slot 3, which is taken,
// and 1.5 from slot 4, so 4 is expected.
TEST_F(SlotsTest, ClosestEmptySlotStartsFromTheLastEmptyOpenSlot) {
  // Slots stand at x = 0, 2, 4, 6, 8.
  const ClosestEmptyCase cases[] = {
      // slots 1 and 4 empty and open, pos equally far from both: the last empty open slot wins
      {"tie with the last empty", {1, -1, 1, 1, -1}, {true, true, true, true, true}, Vec3(5, 0, 0), 4},
      // slots 1 and 2 equally near, 4 farther: the earliest of the nearest wins
      {"tie before the last", {1, -1, -1, 1, -1}, {true, true, true, true, true}, Vec3(3, 0, 0), 1},
      {"nearest empty", {-1, -1, 1, 1, -1}, {true, true, true, true, true}, Vec3(6.5f, 0, 0), 4},
      {"hidden slots do not count", {-1, 1, 1, 1, -1}, {true, true, true, true, false}, Vec3(8, 0, 0), 0},
      {"no empty open slot: the first open", {-1, 1, 1, 1, 1}, {false, true, true, true, true}, Vec3(8, 0, 0), 1},
      {"no open slot", {-1, -1, -1, -1, -1}, {false, false, false, false, false}, Vec3(0, 0, 0), -1},
  };
  for (const ClosestEmptyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    UnitLevel u = MakeUnitLevel(5, 5);
    for (size_t i = 0; i < 5; ++i) {
      if (c.kinds[i] >= 0) Place(u, i, c.kinds[i]);
      // Set after Place, because Place opens a closed slot and would undo a false here.
      u.spots[i]->content->SetActive(c.open[i]);
    }
    PlayerSpot* got = u.slots->GetClosestEmptyPlayerSpot(c.pos);
    const int index = got ? int(std::find(u.spots.begin(), u.spots.end(), got) - u.spots.begin()) : -1;
    EXPECT_EQ(index, c.expected);
  }
}

TEST_F(SlotsTest, ClosestSlotCountsOccupiedOpenSlotsAndTheEarlierWinsTies) {
  UnitLevel u = MakeUnitLevel(5, 5);
  Place(u, 2, 1);
  EXPECT_EQ(u.slots->GetClosestPlayerSpot(Vec3(4.2f, 1, 0)), u.spots[2]);
  EXPECT_EQ(u.slots->GetClosestPlayerSpot(Vec3(3, 0, 0)), u.spots[1]);  // 1 and 2 equally far
  u.spots[2]->content->SetActive(false);
  // With slot 2 hidden, slot 3 at x = 6 is 1.8 away and slot 1 at x = 2 is 2.2 away.
  EXPECT_EQ(u.slots->GetClosestPlayerSpot(Vec3(4.2f, 1, 0)), u.spots[3]);
}

struct PairCase {
  std::vector<int> kinds;
  std::vector<int> expected;  // slot indices of the pair
};

// In {2, 1, 3, 1, 2} the two units of kind 1 stand closer together, but slot 0 comes first and has
// a partner on slot 4, so the pair is {0, 4}.
TEST_F(SlotsTest, TwoMergablesAreTheEarliestUnitWithAPartnerThenItsEarliestPartner) {
  const PairCase cases[] = {
      {{2, 1, 3, 1, 2}, {0, 4}},
      {{1, 2, 3}, {}},
      {{3, 1, 1, 3}, {0, 3}},
      {{-1, 2, -1, 2}, {1, 3}},
  };
  for (const PairCase& c : cases) {
    Start();
    UnitLevel u = MakeUnitLevel(c.kinds.size(), c.kinds.size());
    for (size_t i = 0; i < c.kinds.size(); ++i)
      if (c.kinds[i] >= 0) Place(u, i, c.kinds[i]);
    std::vector<int> got;
    for (Entity* e : u.slots->GetTwoMergables())
      got.push_back(int(std::find_if(u.spots.begin(), u.spots.end(), [&](PlayerSpot* s) { return s->occupant.get() == e; }) -
                        u.spots.begin()));
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(u.slots->HasMergePair(), !c.expected.empty());
  }
}

TEST_F(SlotsTest, EmptySpotNoPlayersAndGetSpot) {
  UnitLevel u = MakeUnitLevel(3, 1);
  EXPECT_TRUE(u.slots->NoPlayers());
  EXPECT_EQ(u.slots->GetEmptySpot(), u.spots[0]);
  Entity& a = Place(u, 0, 1);
  EXPECT_FALSE(u.slots->NoPlayers());
  EXPECT_EQ(u.slots->GetEmptySpot(), u.spots[1]);  // a locked slot counts
  EXPECT_EQ(u.slots->GetSpot(&a), u.spots[0]);
  EXPECT_EQ(u.slots->GetSpot(nullptr), nullptr);
  Place(u, 1, 1);
  Place(u, 2, 1);
  EXPECT_EQ(u.slots->GetEmptySpot(), nullptr);
}

// With no slots at all, the level counts as having no players, and the closest slot is null rather
// than an error.
TEST_F(SlotsTest, NoPlayersForAnEmptySlotList) {
  UnitLevel u = MakeUnitLevel(0, 0);
  EXPECT_TRUE(u.slots->NoPlayers());
  EXPECT_EQ(u.slots->GetClosestPlayerSpot(Vec3(0.0f)), nullptr);
}

struct RaiseCase {
  int baseUpgradeLevel, baseUnitLevel;
  std::vector<int> before, after;
};

// The summon kind is the chain entry at index baseUpgradeLevel + baseUnitLevel - 1, clamped to the
// list. Units already at or above it keep their kind, and empty slots stay empty.
TEST_F(SlotsTest, UpgradeAllToLowestBaseRaisesEveryWeakerUnitToTheSummonKind) {
  const RaiseCase cases[] = {
      {1, 0, {1, 2, -1}, {1, 2, -1}},  // index 0: kind 1, nothing below it
      {2, 0, {1, 3, 1}, {2, 3, 2}},    // index 1: kind 2
      {3, 2, {1, 2, 3}, {3, 3, 3}},    // 3 + 2 - 1 = 4, clamped to the last of three: kind 3
      {0, 0, {1, -1, 2}, {1, -1, 2}},  // -1 clamps to 0
  };
  for (const RaiseCase& c : cases) {
    Start();
    // Both levels are set in every case, as values stored by the case before would otherwise carry
    // over.
    SaveManager::SetBaseUpgradeLevel(c.baseUpgradeLevel);
    SaveManager::SetBaseUnitLevel(c.baseUnitLevel);
    UnitLevel u = MakeUnitLevel(3, 3, {1, 2, 3});
    for (size_t i = 0; i < 3; ++i)
      if (c.before[i] >= 0) Place(u, i, c.before[i]);
    u.slots->UpgradeAllToLowestBase();
    EXPECT_EQ(Kinds(u), c.after) << c.baseUpgradeLevel << " + " << c.baseUnitLevel;
  }
}

TEST_F(SlotsTest, ThePlacementIsSavedEveryFrameAndRebuiltAtTheNextStart) {
  UnitLevel u = MakeUnitLevel(6, 2);
  Frames(1);
  Place(u, 0, 2);
  // Slot 3 is locked, as only the first two are unlocked, so the rebuild must open a slot that the
  // level itself leaves closed.
  Place(u, 3, 4);
  Frames(1);
  EXPECT_EQ(SaveManager::GetSavedUnitSpot(0), 2);
  EXPECT_EQ(SaveManager::GetSavedUnitSpot(1), -1);
  EXPECT_EQ(SaveManager::GetSavedUnitSpot(3), 4);

  Start();  // relaunch on the same store
  UnitLevel again = MakeUnitLevel(6, 2);
  Frames(1);
  EXPECT_EQ(Kinds(again), (std::vector<int>{2, -1, -1, 4, -1, -1}));
  EXPECT_TRUE(again.spots[3]->IsOpen());  // a saved unit opens its slot
  // Being open and being unlocked are separate: the saved unit opens the slot but leaves the flag
  // false.
  EXPECT_FALSE(again.spots[3]->unlocked);
  EXPECT_FALSE(again.spots[4]->IsOpen());
  EXPECT_EQ(again.spots[3]->occupant->transform().position(), again.spots[3]->SpotPosition());
}

TEST_F(SlotsTest, AStoredIdWithoutTemplateIsSkippedWithAWarningAndTheOtherSlotsLoad) {
  // -1 marks an empty slot, but another negative id such as -5 is treated like the unknown 99 and
  // gets a warning.
  for (int bad : {99, -5}) {
    Start();
    SaveManager::SetSavedUnitSpot(0, 1);
    SaveManager::SetSavedUnitSpot(1, bad);
    SaveManager::SetSavedUnitSpot(2, 3);
    UnitLevel u = MakeUnitLevel(3, 3, {1, 2, 3});
    Frames(1);
    EXPECT_EQ(Kinds(u), (std::vector<int>{1, -1, 3}));
    bool warned = false;
    for (const LogLine& l : log().Lines())
      warned |= l.level == LogLevel::Warning && l.text.find("slot 1: no unit template with id " + std::to_string(bad)) !=
                                                    std::string::npos;
    EXPECT_TRUE(warned) << bad;
    EXPECT_EQ(SaveManager::GetSavedUnitSpot(1), -1);  // the next save writes the slot empty
  }
}

TEST_F(SlotsTest, SavingStopsOnceTheLevelIsWon) {
  UnitLevel u = MakeUnitLevel(3, 3);
  Frames(1);
  // The win comes before the unit is placed, so any later save would store kind 1 for slot 0
  // instead of the -1 expected below.
  u.level.level->WinGame();
  Place(u, 0, 1);
  Frames(2);
  EXPECT_EQ(SaveManager::GetSavedUnitSpot(0), -1);
}

}  // namespace
}  // namespace mf::test
