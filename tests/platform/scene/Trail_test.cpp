/*
 * Checks which points a trail keeps as frames pass, and what a render scene collects from meshes,
 * outlines, trails and animated entities. The trail tests move an entity by a fixed step each
 * frame and count the recorded points. The scene tests build a small hierarchy, run two frames so
 * that components have updated, then call Collect and compare the world matrices with positions
 * worked out by hand.
 */
#include "platform/scene/TrailRenderer.h"

#include "platform/scene/Outline.h"
#include "platform/scene/RenderScene.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

// Moves its entity one unit along x every frame.
class Mover : public Component {
 public:
  // The step ignores frame time, so neighbouring points exactly 1 apart show that no frame was
  // skipped or recorded twice.
  void Update() override { transform().Translate(Vec3(1, 0, 0)); }
};

class TrailTest : public EngineTest {
 protected:
  TrailRenderer& MakeTrail(float seconds) {
    Entity& e = world().CreateEntity("Projectile");
    e.AddComponent<Mover>();
    TrailRenderer& t = e.AddComponent<TrailRenderer>();
    t.time = seconds;
    return t;
  }
};

TEST_F(TrailTest, KeepsThePositionsOfItsTimeOnScaledTime) {
  // 0.11 s lies between six frames (0.1 s) and seven (about 0.117 s), so small rounding in the
  // summed time can't change the count.
  TrailRenderer& t = MakeTrail(0.11f);
  Frames(30);
  ASSERT_FALSE(t.points().empty());
  // 0.11 s at 60 frames a second: this frame's point and the six before it.
  EXPECT_EQ(t.points().size(), 7u);
  EXPECT_EQ(t.points().back().position, t.transform().position());
  EXPECT_LE(time().time - t.points().front().time, 0.11);
  for (size_t i = 1; i < t.points().size(); ++i)
    EXPECT_FLOAT_EQ(t.points()[i].position.x - t.points()[i - 1].position.x, 1);

  TimeScaleSeam::Set(time(), 0);  // frozen game: nothing moves on, nothing ages away
  Frames(20);
  // A point is still added each frame, but all 20 carry the same time, so the 7 older ones stay
  // within the limit.
  EXPECT_EQ(t.points().size(), 7u + 20u);
}

TEST_F(TrailTest, ClearAndSwitchingOffForgetThePoints) {
  TrailRenderer& t = MakeTrail(1);
  Frames(10);
  EXPECT_EQ(t.points().size(), 10u);
  t.Clear();
  EXPECT_TRUE(t.points().empty());
  Frames(3);
  EXPECT_EQ(t.points().size(), 3u);
  t.SetEnabled(false);
  // Checked before another frame runs: switching off must empty the list at once.
  EXPECT_TRUE(t.points().empty());
  Frames(3);
  EXPECT_TRUE(t.points().empty());
  t.SetEnabled(true);  // thrown again from elsewhere: no streak from the old place
  Frames(1);
  EXPECT_EQ(t.points().size(), 1u);
}

TEST_F(TrailTest, RenderSceneTakesActiveMeshesOutlinesAndTrails) {
  Entity& unit = world().CreateEntity("Unit");
  Outline& outline = unit.AddComponent<Outline>();
  outline.outlineColor = Color{1, 0, 0, 1};
  Entity& body = world().CreateEntity("Body", &unit);
  MeshRenderer& mesh = body.AddComponent<MeshRenderer>();
  mesh.size = Vec3(2, 4, 2);
  body.transform().SetLocalPosition(Vec3(0, 2, 0));
  unit.transform().SetPosition(Vec3(10, 0, 0));
  Entity& hidden = world().CreateEntity("Hidden");
  hidden.AddComponent<MeshRenderer>();
  hidden.SetActive(false);
  MakeTrail(1);
  Frames(2);

  RenderScene scene;
  scene.Collect(*engine_);
  ASSERT_EQ(scene.meshes.size(), 1u);
  EXPECT_TRUE(scene.meshes[0].outlined);
  EXPECT_EQ(scene.meshes[0].outlineColor, (Color{1, 0, 0, 1}));
  // The body's centre is at (10, 0, 0) + (0, 2, 0), and half its height of 4 puts the top at y =
  // 4.
  const Vec4 top = scene.meshes[0].world * Vec4(0, 0.5f, 0, 1);  // the unit box's top face
  EXPECT_NEAR(top.x, 10, 1e-5f);
  EXPECT_NEAR(top.y, 4, 1e-5f);
  ASSERT_EQ(scene.trails.size(), 1u);
  EXPECT_EQ(scene.trails[0].points.size(), 2u);
  EXPECT_FALSE(scene.camera.has_value());

  outline.SetEnabled(false);
  // The scene is a snapshot, so the switched-off outline shows only after collecting again.
  scene.Collect(*engine_);
  EXPECT_FALSE(scene.meshes[0].outlined);
}

}  // namespace
}  // namespace mf::test

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorControllerAsset.h"

namespace mf::test {
namespace {

TEST_F(TrailTest, AnAnimatorsPoseMovesTheMeshesBelowIt) {
  AnimatorControllerAsset lunge;
  AnimState s;
  s.name = "Lunge";
  s.keyframes = {{0.0f, AnimPose{Vec3(0, 0, 1), 1.0f, 0.0f}}};  // one unit along the entity's forward
  lunge.states = {s};
  Entity& unit = world().CreateEntity("Unit");
  unit.transform().SetPosition(Vec3(5, 0, 0));
  // The pose offset (0, 0, 1) is turned to (1, 0, 0) by this rotation, so the body, at its
  // parent's origin, is drawn at 5 + 1 = 6 on x. An offset applied in world axes would give (5, 0,
  // 1).
  unit.transform().SetRotation(EulerDegrees(Vec3(0, 90, 0)));  // forward is +X
  unit.AddComponent<Animator>().controller = &lunge;
  Entity& body = world().CreateEntity("Body", &unit);
  body.AddComponent<MeshRenderer>();
  Frames(2);
  RenderScene scene;
  scene.Collect(*engine_);
  ASSERT_EQ(scene.meshes.size(), 1u);
  const Vec3 drawnAt = Vec3(scene.meshes[0].world[3]);
  EXPECT_NEAR(glm::distance(drawnAt, Vec3(6, 0, 0)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace mf::test
