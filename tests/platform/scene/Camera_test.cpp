/*
 * Checks which camera the static Camera::Main picks, how a camera converts between screen and
 * world, and which screen sizes are accepted. The selection tests change tags, enabled state,
 * parents and lifetime, then ask again at once, mostly without running a frame, so the answer must
 * follow the scene as it stands. The conversion test sets the Screen first and compares the
 * component with the free WorldToScreen on a view filled in by hand.
 */
#include "platform/scene/Camera.h"

#include <vector>

#include "platform/scene/Screen.h"
#include "tests/support/EngineFixture.h"

namespace mf::test {
namespace {

class CameraTest : public EngineTest {
 protected:
  // Each call makes a root entity, so the order of calls in a test is the scene order that Main
  // goes by.
  Camera& AddCamera(const char* name, const char* tag, bool enabled = true) {
    Entity& e = world().CreateEntity(name);
    e.SetTag(tag);
    Camera& c = e.AddComponent<Camera>();
    c.SetEnabled(enabled);
    return c;
  }
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  AddCamera("Untagged", "Untagged");
  Camera& disabled = AddCamera("Disabled", "MainCamera", false);
  Camera& first = AddCamera("First", "MainCamera");
  Camera& second = AddCamera("Second", "MainCamera");
  EXPECT_EQ(Camera::Main(), &first);

  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &second);
  disabled.SetEnabled(true);
  EXPECT_EQ(Camera::Main(), &disabled);  // scene order, not enabling order
  // The camera component itself stays enabled; its inactive entity is enough to rule it out.
  disabled.entity().SetActive(false);
  EXPECT_EQ(Camera::Main(), &second);
  second.entity().SetTag("Untagged");
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, MainFollowsSceneOrderAsCamerasMoveAndGo) {
  Camera& first = AddCamera("First", "MainCamera");
  Camera& second = AddCamera("Second", "MainCamera");
  Entity& rig = world().CreateEntity("Rig");
  Camera& nested = world().CreateEntity("Nested", &rig).AddComponent<Camera>();
  nested.entity().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), &first);
  first.entity().SetParent(&rig);  // now after Second, and after Nested among Rig's children
  EXPECT_EQ(Camera::Main(), &second);
  // The order is now Rig, Nested, First, Second: a parent comes before its children, and siblings
  // follow the order they were attached.
  second.entity().SetParent(&first.entity());
  EXPECT_EQ(Camera::Main(), &nested);
  world().Destroy(nested.entity());  // pending: no longer the main camera, even before it goes
  EXPECT_EQ(Camera::Main(), &first);
  world().Destroy(rig);
  Frames(1);
  EXPECT_EQ(Camera::Main(), nullptr);
  // With the earlier cameras gone, a new one must still be found, so an empty result may not
  // stick.
  Camera& late = AddCamera("Late", "MainCamera");
  EXPECT_EQ(Camera::Main(), &late);
}

TEST_F(CameraTest, ConversionsAgreeWithTheCameraMathsOnTheCurrentScreen) {
  ASSERT_TRUE(engine_->Find<Screen>()->SetSize(1280, 720));
  Camera& cam = AddCamera("Cam", "MainCamera");
  cam.fieldOfView = 50;
  cam.nearClipPlane = 0.5f;
  cam.farClipPlane = 300;
  // Under a moved and turned parent, so the world pose is the composed one.
  Entity& rig = world().CreateEntity("Rig");
  rig.transform().SetPosition(Vec3(2, 3, -4));
  rig.transform().SetRotation(EulerDegrees(Vec3(0, 30, 0)));
  cam.entity().SetParent(&rig, false);
  cam.transform().SetLocalPosition(Vec3(0, 5, -10));
  cam.transform().SetLocalRotation(EulerDegrees(Vec3(25, 0, 0)));

  // The expected view repeats the numbers as literals, so the camera has to read its own fields
  // and the current Screen to match.
  CameraView v;
  v.position = cam.transform().position();
  v.rotation = cam.transform().rotation();
  v.fieldOfViewDegrees = 50;
  v.nearPlane = 0.5f;
  v.farPlane = 300;
  v.viewportWidth = 1280;
  v.viewportHeight = 720;
  for (const Vec3& p : std::vector<Vec3>{{0, 0, 0}, {3, 1, 8}, {-6, 0.5f, 20}}) {
    const Vec3 expected = WorldToScreen(v, p);
    const Vec3 got = cam.WorldToScreenPoint(p);
    EXPECT_NEAR(got.x, expected.x, 1e-3f);
    EXPECT_NEAR(got.y, expected.y, 1e-3f);
    EXPECT_NEAR(got.z, expected.z, 1e-4f);
    // The ray through that pixel passes through the point.
    const Ray ray = cam.ScreenPointToRay(Vec2(got));
    const Vec3 toPoint = p - ray.origin;
    // For a unit direction this quotient is the sine of the angle between ray and point, so the
    // limit means about 0.001 radians however far away the point is.
    EXPECT_LT(glm::length(glm::cross(ray.direction, toPoint)) / glm::length(toPoint), 1e-3f);
    // Here the depth in got.z goes back in too, so the result must be the point itself and not
    // just somewhere on its ray.
    EXPECT_NEAR(glm::distance(cam.ScreenToWorldPoint(got), p), 0, 1e-3f);
  }
}

TEST_F(CameraTest, ScreenSizeRefusesNonsenseAndKeepsTheLastGoodOne) {
  Screen& s = *engine_->Find<Screen>();
  EXPECT_EQ(Screen::Size(), Vec2(1080, 1920));
  EXPECT_FALSE(s.SetSize(0, 100));
  // NaN compares false with everything, so a test for zero or less would not catch it. The width
  // of 100 is valid, yet it must not be taken on its own.
  EXPECT_FALSE(s.SetSize(100, std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(Screen::Size(), Vec2(1080, 1920));
  EXPECT_TRUE(log().Contains("Screen size"));
}

}  // namespace
}  // namespace mf::test
