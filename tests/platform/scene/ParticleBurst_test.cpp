/*
 * Checks a particle burst both through the meshes a render scene collects from it and by asking it
 * for one particle at a given time. The tests step the engine by whole frames of 1/60 s and
 * compare positions, alpha and mesh counts. The scene's mesh list shows the last DrawnMeshes call,
 * so that call must come before the list is read.
 */
#include "platform/scene/ParticleBurst.h"

#include "platform/scene/RenderScene.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TimeScaleSeam.h"

namespace mf::test {
namespace {

class ParticleBurstTest : public EngineTest {
 protected:
  // With gravity and upward at zero, a spark's distance from the start is just its speed times its
  // age.
  ParticleBurst& MakeBurst(Vec3 at) {
    Entity& e = world().CreateEntity("DeathFx");
    e.transform().SetPosition(at);
    ParticleBurst& b = e.AddComponent<ParticleBurst>();
    b.count = 8;
    b.lifetime = 0.5f;
    b.gravity = 0;
    b.upward = 0;
    b.speed = 2;
    return b;
  }
  size_t DrawnMeshes() {
    scene_.Collect(*engine_);
    return scene_.meshes.size();
  }
  RenderScene scene_;
};

TEST_F(ParticleBurstTest, FliesOutFadesAndEndsWithItsLifetime) {
  ParticleBurst& b = MakeBurst(Vec3(3, 1, 0));
  b.color = {1, 0, 0, 1};
  b.endColor = {1, 0, 0, 0};
  Frames(6);  // 0.1 s
  ASSERT_EQ(DrawnMeshes(), 8u);
  for (const MeshDraw& m : scene_.meshes) {
    const float from = glm::distance(Vec3(m.world[3]), Vec3(3, 1, 0));
    EXPECT_GT(from, 0.09f);  // 50-100 % of 2 units a second for 0.1 s
    EXPECT_LT(from, 0.21f);
    EXPECT_LT(m.color.a, 1.0f);
    EXPECT_FALSE(m.castShadow);
  }
  TimeScaleSeam::Set(time(), 0);  // a frozen game holds its sparks still
  const Vec3 held(scene_.meshes[0].world[3]);
  // Thirty frames would use up the whole 0.5 s lifetime if the burst ran on unscaled time.
  Frames(30);
  ASSERT_EQ(DrawnMeshes(), 8u);
  EXPECT_EQ(Vec3(scene_.meshes[0].world[3]), held);
  TimeScaleSeam::Set(time(), 1);
  Frames(30);
  EXPECT_EQ(DrawnMeshes(), 0u);
}

TEST_F(ParticleBurstTest, EveryBurstStartsAgainAndTheSamePlaceGivesTheSameSparks) {
  ParticleBurst& a = MakeBurst(Vec3(0, 0, 5));
  ParticleBurst& b = MakeBurst(Vec3(0, 0, 5));
  Frames(3);
  Particle pa, pb;
  ASSERT_TRUE(a.ParticleAt(2, time().time, pa));
  ASSERT_TRUE(b.ParticleAt(2, time().time, pb));
  EXPECT_EQ(pa.position, pb.position);
  Particle other;
  ASSERT_TRUE(a.ParticleAt(3, time().time, other));
  EXPECT_NE(other.position, pa.position);

  Frames(60);  // over
  EXPECT_FALSE(a.ParticleAt(2, time().time, pa));
  a.entity().SetActive(false);  // a pooled effect taken again bursts anew
  a.entity().SetActive(true);
  Frames(1);
  EXPECT_TRUE(a.ParticleAt(2, time().time, pa));
  // Only a was restarted; b is still over, so 8 meshes are drawn and not 16.
  EXPECT_EQ(DrawnMeshes(), 8u);
}

}  // namespace
}  // namespace mf::test
