// The scene behaviours: the follow camera's smoothing and keys, the safe rotations, planet
// gravity, the billboard and the pointer hand.
#include <gtest/gtest.h>

#include <cmath>

#include "game/scene/CameraController.h"
#include "game/scene/CharacterMover.h"
#include "game/scene/FaceCamera.h"
#include "game/scene/Gravity.h"
#include "game/scene/HandCanvas.h"
#include "game/scene/Rotations.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Input.h"
#include "tests/game/GameFixture.h"

namespace mf::test {
namespace {

// Builds small scenes by hand, runs a few frames and compares positions, directions and rotations
// with vectors worked out in the test. Component fields are mostly set between BeginBuild and
// EndBuild, and the behaviours act in the frames that follow. Degenerate input has its own cases:
// a camera on its target, opposite or zero directions, a walker at the planet's centre. There the
// rotation must stay finite in all four parts, because a single NaN would spread to whatever is
// turned by it.
bool Finite(const Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// Compares part by part; a NaN in either vector fails, since its distance is not within eps.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class SceneHelpersTest : public GameTest {
 protected:
  // The entity is named Hero, so a camera that finds it cannot be going by the name Player.
  Entity& Player(Vec3 at) {
    world().BeginBuild();
    Entity& p = world().CreateEntity("Hero");
    p.SetTag("Player");
    p.transform().SetPosition(at);
    world().EndBuild({&p});
    return p;
  }
  CameraController& FollowCamera(Vec3 at = Vec3(0, 50, 0)) {
    world().BeginBuild();
    Entity& e = world().CreateEntity("Camera");
    e.transform().SetPosition(at);
    auto& c = e.AddComponent<CameraController>();
    c.offsetDistance = 10;
    c.offsetHeight = 5;
    c.smoothing = 5;
    c.rotateSpeed = 2;
    world().EndBuild({&e});
    return c;
  }
  // The key is queued, so a frame has to run before it has an effect; it stays down until a
  // release is queued and read.
  void Key(const char* key, bool down) { Input::Find()->QueueKey(key, down); }
};

TEST_F(SceneHelpersTest, TheFollowCameraStartsBehindAndAboveItsTarget) {
  Player(Vec3(1, 0, 2));
  CameraController& c = FollowCamera();
  Frames(1);
  // Distance 10 and height 5 give the offset (0, 5, -10); added to the target at (1, 0, 2) it
  // makes (1, 5, -8). The camera jumps there from (0, 50, 0) in its first frame, without
  // smoothing.
  ExpectNear(c.offset(), Vec3(0, 5, -10));
  ExpectNear(c.transform().position(), Vec3(1, 5, -8));  // the first followed place is the start
}

struct SmoothCase {
  const char* label;
  double frame;  // seconds
  float k;       // share of the way to target + offset
};

TEST_F(SceneHelpersTest, TheFollowCameraClosesItsShareOfTheWayEachFrame) {
  // The share is smoothing times frame length, held to 1: 5 x 0.25 = 1.25 counts as 1, while 5 x
  // 0.02 = 0.1 moves x from 0 to 0.4 on its way to 4.
  for (const SmoothCase c : {SmoothCase{"snaps at k = 1", 0.25, 1.0f}, {"a tenth", 0.02, 0.1f}}) {
    SCOPED_TRACE(c.label);
    Start();
    Entity& player = Player(Vec3(0));
    CameraController& cam = FollowCamera();
    Frames(1);
    // Taken after the first frame, because that one jumps to the target and would hide the
    // smoothing.
    const Vec3 before = cam.transform().position();
    player.transform().SetPosition(Vec3(4, 0, 0));
    engine_->RunFrame(c.frame);
    ExpectNear(cam.transform().position(), before + (Vec3(4, 5, -10) - before) * c.k);
  }
}

TEST_F(SceneHelpersTest, FStopsAndResumesFollowingWhileTheCameraKeepsLooking) {
  Entity& player = Player(Vec3(0));
  CameraController& cam = FollowCamera();
  Frames(1);
  Key("F", true);
  Frames(1);
  // Releases the key so that the second F further down is a fresh press.
  Key("F", false);
  EXPECT_FALSE(cam.following());
  const Vec3 stay = cam.transform().position();
  player.transform().SetPosition(Vec3(6, 0, 0));
  Frames(5);
  ExpectNear(cam.transform().position(), stay);
  // The place is frozen but the view is not: the camera still turns from where it stopped towards
  // the target's new position.
  ExpectNear(cam.transform().forward(), glm::normalize(Vec3(6, 0, 0) - stay));
  Key("F", true);
  Frames(1);
  EXPECT_TRUE(cam.following());
}

struct OrbitCase {
  const char* label;
  bool q, e;
  float rotate;
};

TEST_F(SceneHelpersTest, QAndEOrbitAndQWins) {
  for (const OrbitCase c : {OrbitCase{"none", false, false, 0}, {"Q", true, false, -1}, {"E", false, true, 1},
                            {"both", true, true, -1}}) {
    SCOPED_TRACE(c.label);
    Start();
    Player(Vec3(0));
    CameraController& cam = FollowCamera();
    Frames(1);
    if (c.q) Key("Q", true);
    if (c.e) Key("E", true);
    Frames(1);
    EXPECT_EQ(cam.rotate(), c.rotate);
    // One frame at rotateSpeed 2 turns the offset by 2 degrees about the vertical axis, with a
    // negative angle for Q.
    const Vec3 expected = glm::angleAxis(glm::radians(c.rotate * 2.0f), Vec3(0, 1, 0)) * Vec3(0, 5, -10);
    ExpectNear(cam.offset(), expected);
  }
}

TEST_F(SceneHelpersTest, WithoutAPlayerTheCameraWaitsAndThenFollows) {
  CameraController& cam = FollowCamera(Vec3(3, 3, 3));
  Frames(3);
  ExpectNear(cam.transform().position(), Vec3(3, 3, 3));
  EXPECT_FALSE(cam.cameraTarget());
  Player(Vec3(0));
  Frames(1);
  EXPECT_TRUE(cam.cameraTarget());
  // The search for a target goes on until one exists, and the first frame with it jumps to the
  // offset instead of easing away from (3, 3, 3).
  ExpectNear(cam.transform().position(), Vec3(0, 5, -10));
}

TEST_F(SceneHelpersTest, ACameraOnItsTargetKeepsItsRotation) {
  Player(Vec3(0));
  CameraController& cam = FollowCamera();
  // With no offset the camera sits exactly on its target, so the direction to look in has zero
  // length. Normalising that would give NaN; the old rotation has to be kept instead.
  cam.offsetDistance = 0;
  cam.offsetHeight = 0;
  const Quat before = cam.transform().rotation();
  Frames(3);
  EXPECT_TRUE(Finite(cam.transform().rotation()));
  EXPECT_EQ(cam.transform().rotation(), before);
}

struct FromToCase {
  const char* label;
  Vec3 from, to;
};

TEST(RotationsTest, FromToTurnsOneDirectionOntoTheOther) {
  // Some inputs have length 2 or 3, so callers need not normalise. Opposite directions have a zero
  // cross product, which gives no axis to turn about, so that case needs an axis from elsewhere.
  for (const FromToCase c : {FromToCase{"quarter", {0, 1, 0}, {1, 0, 0}}, {"same", {0, 0, 2}, {0, 0, 1}},
                             {"opposite", {0, 1, 0}, {0, -3, 0}}, {"opposite on x", {1, 0, 0}, {-1, 0, 0}}}) {
    SCOPED_TRACE(c.label);
    const Quat q = FromToRotation(c.from, c.to);
    ASSERT_TRUE(Finite(q));
    // Compares the turned direction, not the quaternion: for opposite directions many turns are
    // right, and q and -q are the same turn.
    ExpectNear(q * glm::normalize(c.from), glm::normalize(c.to));
  }
  for (const Vec3 zero : {Vec3(0), Vec3(NAN, 0, 0)}) {
    EXPECT_EQ(FromToRotation(zero, Vec3(0, 1, 0)), kIdentityRotation);
    EXPECT_EQ(FromToRotation(Vec3(0, 1, 0), zero), kIdentityRotation);
  }
  // Differs from the identity, so falling back to the identity would not pass for keeping the
  // previous rotation.
  const Quat previous = EulerDegrees(Vec3(10, 20, 30));
  EXPECT_EQ(LookRotationOr(Vec3(0), Vec3(0, 1, 0), previous), previous);
  EXPECT_EQ(LookRotationOr(Vec3(0, 0, 1), Vec3(0), previous), previous);
}

struct GravityCase {
  const char* label;
  Vec3 at;
  Vec3 up;
};

TEST_F(SceneHelpersTest, GravityTurnsTheEntityAwayFromThePlanet) {
  for (const GravityCase c : {GravityCase{"beside", {5, 0, 0}, {1, 0, 0}}, {"below", {0, -2, 0}, {0, -1, 0}},
                              {"at the centre", {0, 0, 0.000001f}, {0, 0, 0}}}) {
    SCOPED_TRACE(c.label);
    Start();
    world().BeginBuild();
    Entity& planet = world().CreateEntity("Planet");
    Entity& walker = world().CreateEntity("Walker");
    walker.transform().SetPosition(c.at);
    auto& mover = walker.AddComponent<CharacterMover>();
    walker.AddComponent<Gravity>().planet = &planet;
    world().EndBuild({&planet, &walker});
    Frames(2);
    ExpectNear(mover.gravityDirection(), c.up);
    EXPECT_TRUE(Finite(walker.transform().rotation()));
    // At the centre no direction leads away from the planet: the case expects a zero direction and
    // a finite rotation, and has no up to compare.
    if (glm::length(c.up) > 0) ExpectNear(walker.transform().up(), c.up);
  }
}

TEST_F(SceneHelpersTest, TheBillboardLooksTheWayTheCameraLooks) {
  world().BeginBuild();
  Entity& cam = world().CreateEntity("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetRotation(EulerDegrees(Vec3(30, 45, 0)));
  cam.AddComponent<Camera>();
  Entity& board = world().CreateEntity("Board");
  // The board stands off the camera's line of sight, so facing the camera's position would give a
  // different direction from copying its view.
  board.transform().SetPosition(Vec3(3, 0, 7));
  board.AddComponent<FaceCamera>();
  world().EndBuild({&cam, &board});
  Frames(2);
  ExpectNear(board.transform().forward(), cam.transform().forward());
  ExpectNear(board.transform().up(), cam.transform().up());
}

TEST_F(SceneHelpersTest, TheHandFollowsThePointerAndGivesTheSystemPointerBack) {
  world().BeginBuild();
  Entity& canvas = world().CreateEntity("HandCanvas");
  Entity& picture = world().CreateEntity("Hand", &canvas);
  auto& controller = Own<AnimatorControllerAsset>();
  controller.states = {AnimState{}};
  controller.states[0].name = "Idle";
  controller.parameters = {{HandCanvas::kDownParameter, AnimParameterType::Bool, false}};
  Animator& anim = picture.AddComponent<Animator>();
  anim.controller = &controller;
  auto& hand = canvas.AddComponent<HandCanvas>();
  hand.content = &picture;
  hand.anim = &anim;
  hand.hideMouse = true;
  world().EndBuild({&canvas});
  Input& input = *Input::Find();
  // Building the canvas leaves the system pointer visible until the first frame. Switching the
  // canvas off and on further down takes effect at once, without a frame.
  EXPECT_TRUE(input.cursorVisible());
  input.QueuePointer(PointerPhase::Move, 120, 340);
  Frames(1);
  EXPECT_FALSE(input.cursorVisible());
  ExpectNear(picture.transform().position(), Vec3(120, 340, 0));
  input.QueuePointer(PointerPhase::Down, 130, 350);
  input.QueuePointer(PointerPhase::Up, 130, 350);  // spread over two frames: pressed, then released
  Frames(1);
  EXPECT_TRUE(anim.GetBool(HandCanvas::kDownParameter));
  Frames(1);
  EXPECT_FALSE(anim.GetBool(HandCanvas::kDownParameter));
  canvas.SetActive(false);
  EXPECT_TRUE(input.cursorVisible());
  canvas.SetActive(true);
  EXPECT_FALSE(input.cursorVisible());
  world().Destroy(canvas);
  Frames(1);
  EXPECT_TRUE(input.cursorVisible());
}

}  // namespace
}  // namespace mf::test
