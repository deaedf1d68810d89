// Controllers as designer data: the JSON form of every record, and its error reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "platform/anim/AnimatorControllerAsset.h"
#include "platform/core/Reflect.h"
#include "tests/platform/anim/ControllerJson.h"

namespace mf::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using nlohmann::json;

// The valid document that the tests below load or copy and then damage. The bad cases address it
// by index, such as /transitions/1/exitTime, so reordering its entries changes what they hit. Some
// fields are left out to show their defaults: the first keyframe has no alpha, "Shoot" has no loop
// and the first transition has no exitTime.
const json kUnit = json::parse(R"({
  "type": "AnimatorControllerAsset",
  "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "keyframes": [{"time": 0, "offset": [0, 0, 0], "scale": 1, "turn": 0},
                   {"time": 0.5, "offset": [0, 0.2, 0], "scale": 1.1, "turn": 15, "alpha": 0.25}]},
    {"name": "Shoot", "length": 0.6, "speed": 1.5}
  ],
  "parameters": [{"name": "Attack", "type": "Trigger"}, {"name": "Down", "type": "Bool", "defaultValue": true}],
  "transitions": [
    {"from": "Any", "to": "Shoot", "trigger": "Attack", "canTransitionToSelf": false},
    {"from": "Shoot", "to": "Idle", "exitTime": 1, "conditions": [{"parameter": "Down", "expected": false}]}
  ],
  "events": [{"state": "Shoot", "time": 0.3, "operation": "ThrowProjectile"}],
  "defaultState": "Idle",
  "rig": "ArcherRig"
})");

// Sets the reflected type by hand on an asset built on the stack; the round-trip test walks the
// fields through type().
struct Asset : AnimatorControllerAsset {
  Asset() { SetType(&TypeOf<AnimatorControllerAsset>()); }
};

TEST(AnimatorControllerAsset, DesignerJsonLoadsEveryRecord) {
  Asset a;
  ASSERT_THAT(LoadInto(a, kUnit), IsEmpty());
  ASSERT_EQ(a.states.size(), 2u);
  EXPECT_TRUE(a.states[0].loop);
  ASSERT_EQ(a.states[0].keyframes.size(), 2u);
  EXPECT_EQ(a.states[0].keyframes[1].pose.offset, Vec3(0, 0.2f, 0));
  EXPECT_FLOAT_EQ(a.states[0].keyframes[1].pose.scale, 1.1f);
  EXPECT_FLOAT_EQ(a.states[0].keyframes[1].pose.turnDegrees, 15);
  EXPECT_FLOAT_EQ(a.states[0].keyframes[1].pose.alpha, 0.25f);
  EXPECT_FLOAT_EQ(a.states[0].keyframes[0].pose.alpha, 1.0f);  // opaque unless faded
  EXPECT_FLOAT_EQ(a.states[1].speed, 1.5f);
  EXPECT_FALSE(a.states[1].loop);
  EXPECT_EQ(a.parameters[0].type, AnimParameterType::Trigger);
  EXPECT_TRUE(a.parameters[1].defaultValue);
  // A missing exitTime stays an empty optional, which keeps it distinct from an exit time of 0.
  EXPECT_FALSE(a.transitions[0].exitTime.has_value());
  EXPECT_FALSE(a.transitions[0].canTransitionToSelf);
  ASSERT_TRUE(a.transitions[1].exitTime.has_value());
  EXPECT_FLOAT_EQ(*a.transitions[1].exitTime, 1.0f);
  EXPECT_FALSE(a.transitions[1].conditions[0].expected);
  EXPECT_EQ(a.events[0].operation, "ThrowProjectile");
  EXPECT_EQ(a.rig, "ArcherRig");
}

TEST(AnimatorControllerAsset, WrittenFieldsReadBackTheSame) {
  Asset a, b;
  ASSERT_THAT(LoadInto(a, kUnit), IsEmpty());
  json again = {{"type", "AnimatorControllerAsset"}};
  // Goes through the reflected fields rather than naming them, so a field newly added to the type
  // is covered without a change here. The comparison below also uses the written JSON form.
  for (const FieldInfo* f : a.type().AllFields()) again[f->name] = f->write(a);
  ASSERT_THAT(LoadInto(b, again), IsEmpty());
  for (const FieldInfo* f : a.type().AllFields()) EXPECT_EQ(f->write(a), f->write(b)) << f->name;
}

struct BadCase {
  const char* name;
  // GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
  const char* pointer;  // where in kUnit the bad value goes
  json value;
  const char* error;
};

class BadControllerTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadControllerTest, ReportsThePathAndWhatWasExpected) {
  json j = kUnit;
  // Assigning through a JSON pointer replaces a value that exists and adds a key that does not,
  // which is how "colour" gets into the first keyframe.
  j[json::json_pointer(GetParam().pointer)] = GetParam().value;
  Asset a;
  // The whole list must match, so one bad value may not bring further errors with it. With
  // "states" emptied, for instance, the transitions name states that are gone, yet only the empty
  // list is reported.
  EXPECT_THAT(LoadInto(a, j), ElementsAre(GetParam().error));
}

// Errors about a single value begin with its path. Those found by looking at the controller as a
// whole, such as a transition to an unknown state, have an empty path and so begin with a colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadControllerTest,
    ::testing::Values(
        BadCase{"WrongType", "/states/1/length", "long", "/states/1/length: expected a number, found a string"},
        BadCase{"UnknownKey", "/states/0/keyframes/0/colour", "red", "/states/0/keyframes/0/colour: unknown field \"colour\""},
        BadCase{"BadEnum", "/parameters/0/type", "Float",
                "/parameters/0/type: expected one of \"Bool\" \"Trigger\", found a string"},
        BadCase{"NotARecord", "/events/0", 3,
                "/events/0: expected an event {\"state\", \"time\", \"operation\"}, found an integer"},
        BadCase{"BadExitTime", "/transitions/1/exitTime", "end", "/transitions/1/exitTime: expected a number or null, found a string"},
        BadCase{"NoStates", "/states", json::array(), "/states: expected at least one entry"},
        BadCase{"AlphaAboveOne", "/states/0/keyframes/1/alpha", 1.5,
                ": state \"Idle\": a keyframe's alpha must be a number from 0 to 1"},
        BadCase{"DanglingState", "/transitions/0/to", "Dance", ": transition 0 (Any -> Dance): no state \"Dance\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Stands apart from the cases above because they can only set a value, not remove a key.
TEST(AnimatorControllerAsset, MissingNameIsReported) {
  json j = kUnit;
  j["states"][1].erase("name");
  Asset a;
  EXPECT_THAT(LoadInto(a, j), ElementsAre("/states/1/name: expected a string, found nothing"));
}

}  // namespace
}  // namespace mf::test
