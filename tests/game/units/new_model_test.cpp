// The new look of a unit on its first frame: models swapped, the weapon's throw points moved.
#include <gtest/gtest.h>

#include "game/battle/MultiProjectileWeapon.h"
#include "game/battle/ProjectileWeapon.h"
#include "game/units/NewModelController.h"
#include "tests/game/units/UnitsFixture.h"

namespace mf::test {
namespace {

// Gives a unit both its old and its new parts, runs one frame and checks that NewModelController
// has switched them. Models are switched by active state, while the weapon on the same entity has
// its throw points redirected. The parts are assigned before that frame because the switch happens
// in it.
class NewModelTest : public UnitsTest {};

TEST_F(NewModelTest, TheFirstFrameShowsTheNewModelsAndMovesTheThrowPoint) {
  Entity& unit = world().CreateEntity("Unit");
  Entity& oldModel = world().CreateEntity("Old", &unit);
  Entity& newModel = world().CreateEntity("New", &unit);
  // The new model starts hidden, so finding it active later proves that the frame showed it.
  newModel.SetActive(false);
  Entity& oldPoint = world().CreateEntity("OldPoint", &unit);
  Entity& newPoint = world().CreateEntity("NewPoint", &unit);
  auto& weapon = unit.AddComponent<ProjectileWeapon>();
  weapon.projectilePoint = &oldPoint;
  auto& look = unit.AddComponent<NewModelController>();
  look.oldModels = {&oldModel};
  look.newModels = {&newModel};
  look.oldProjectilePoint = &oldPoint;
  look.newProjectilePoint = &newPoint;
  Frames(1);
  EXPECT_FALSE(oldModel.activeSelf());
  EXPECT_TRUE(newModel.activeSelf());
  EXPECT_EQ(weapon.projectilePoint.get(), &newPoint);
}

TEST_F(NewModelTest, AMultiProjectileUnitGetsTheNewPointsInOrder) {
  Entity& unit = world().CreateEntity("Unit");
  Entity& a = world().CreateEntity("A", &unit);
  Entity& b = world().CreateEntity("B", &unit);
  Entity& c = world().CreateEntity("C", &unit);
  auto& weapon = unit.AddComponent<MultiProjectileWeapon>();
  // One old point goes in and two new ones come out: the weapon's list is replaced, not patched
  // entry by entry.
  weapon.projectilePoint = {&a};
  auto& look = unit.AddComponent<NewModelController>();
  look.oldProjectilePoints = {&a};
  // The order is the reverse of creation, so the result must follow this list and not the order of
  // the children.
  look.newProjectilePoints = {&c, &b};
  Frames(1);
  ASSERT_EQ(weapon.projectilePoint.size(), 2u);
  EXPECT_EQ(weapon.projectilePoint[0].get(), &c);
  EXPECT_EQ(weapon.projectilePoint[1].get(), &b);
}

}  // namespace
}  // namespace mf::test
