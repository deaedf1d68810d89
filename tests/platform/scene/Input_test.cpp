/*
 * Drives the engine's input component through whole frames and checks what the key and pointer
 * queries report afterwards. The tests queue raw events, let Frames(1) take them in and then read
 * the state, so the order of queue, frame and query matters. Down and up edges are expected for a
 * single frame, while the held state lasts until the release is taken in.
 */
#include "platform/scene/Input.h"

#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace mf::test {
namespace {

class InputTest : public EngineTest {
 protected:
  Input& input() { return *engine_->Find<Input>(); }
};

TEST_F(InputTest, KeyDownOnlyOnItsFirstFrameHeldUntilReleased) {
  struct Step {
    const char* queue;  // "d": key goes down, "u": up, "": nothing, before this frame
    bool down, held, up;
  };
  const std::vector<Step> steps = {
      {"", false, false, false}, {"d", true, true, false}, {"", false, true, false},
      {"", false, true, false},  {"u", false, false, true}, {"", false, false, false},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string q = steps[i].queue;
    // Queued before Frames(1), so a row describes the frame that consumes its event: row 1 queues
    // the press and already expects down and held.
    if (q == "d") input().QueueKey("F", true);
    if (q == "u") input().QueueKey("F", false);
    Frames(1);
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(input().GetKeyDown("F"), steps[i].down);
    EXPECT_EQ(input().GetKey("F"), steps[i].held);
    EXPECT_EQ(input().GetKeyUp("F"), steps[i].up);
    EXPECT_FALSE(input().GetKey("Q"));
  }
}

TEST_F(InputTest, QueuedEventsWaitForTheNextFrame) {
  input().QueueKey("Escape", true);
  input().QueuePointer(PointerPhase::Down, 10, 20);
  EXPECT_FALSE(input().GetKey("Escape"));
  EXPECT_FALSE(input().GetPointer());
  Frames(1);
  EXPECT_TRUE(input().GetKeyDown("Escape"));
  EXPECT_TRUE(input().GetPointerDown());
  EXPECT_EQ(input().pointerPosition(), Vec2(10, 20));
}

TEST_F(InputTest, PressAndReleaseBeforeOneFrameArriveOnTwoFrames) {
  input().QueuePointer(PointerPhase::Down, 5, 5);
  input().QueuePointer(PointerPhase::Move, 8, 9);
  input().QueuePointer(PointerPhase::Up, 8, 9);
  input().QueueKey("Space", true);
  input().QueueKey("Space", false);
  // This frame takes the press and the move and stops at the release. The next takes the release
  // together with Space down, which are different inputs; Space up has to wait for a third.
  Frames(1);
  EXPECT_TRUE(input().GetPointerDown());
  EXPECT_FALSE(input().GetPointerUp());
  EXPECT_EQ(input().pointerPosition(), Vec2(8, 9));  // moves go along with the press
  EXPECT_FALSE(input().GetKeyDown("Space"));          // behind the pointer's release, in order
  Frames(1);
  EXPECT_TRUE(input().GetPointerUp());
  EXPECT_FALSE(input().GetPointer());
  EXPECT_TRUE(input().GetKeyDown("Space"));
  Frames(1);
  EXPECT_TRUE(input().GetKeyUp("Space"));
  EXPECT_EQ(input().queuedCount(), 0u);
}

TEST_F(InputTest, PointerMovesWhileHeldAndReportsItsDelta) {
  input().QueuePointer(PointerPhase::Down, 100, 100);
  Frames(1);
  input().QueuePointer(PointerPhase::Move, 130, 90);
  Frames(1);
  EXPECT_TRUE(input().GetPointer());
  EXPECT_FALSE(input().GetPointerDown());
  // The delta is measured from the previous frame's position: 130 - 100 = 30 and 90 - 100 = -10.
  EXPECT_EQ(input().pointerDelta(), Vec2(30, -10));
  Frames(1);
  EXPECT_EQ(input().pointerDelta(), Vec2(0, 0));
}

TEST_F(InputTest, KeyNamesAreCanonicalAndUnknownOnesAreRefused) {
  // An empty second string means the name is refused. F1 and F12 are the accepted ends of the
  // function keys, with F0 and F13 just outside.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"a", "A"},        {"Z", "Z"},           {"7", "7"},       {"F1", "F1"},  {"F12", "F12"},
      {"Up", "UpArrow"}, {"LeftArrow", "LeftArrow"}, {"Return", "Return"}, {"F13", ""}, {"F0", ""},
      {"", ""},          {"Banana", ""},       {"?", ""},
  };
  for (const auto& [in, out] : names) EXPECT_EQ(Input::KeyName(in), out) << "\"" << in << "\"";
  EXPECT_FALSE(input().QueueKey("Banana", true));
  EXPECT_TRUE(log().Contains("Banana"));
  EXPECT_EQ(input().queuedCount(), 0u);
  input().QueueKey("q", true);
  Frames(1);
  EXPECT_TRUE(input().GetKeyDown("Q"));
  // Queries accept either case, so "q" and "Q" read the same key.
  EXPECT_TRUE(input().GetKey("q"));
}

}  // namespace
}  // namespace mf::test
