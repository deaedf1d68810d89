/*
 * Checks the conversions between pixels, world points and clip space, both against each other and
 * against values worked out by hand. The parameterized tests run over four poses and compare a
 * function with its inverse or with dot products on the camera's axes. The plain tests pin
 * absolute pixels, so two errors that cancel in a round trip still show up there. Screen points
 * carry pixels in x and y, and in z the distance along the view direction.
 */
#include "platform/math/CameraMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace mf {
namespace {

// The near and far planes keep the defaults of CameraView; a test that needs other values sets
// them on the returned camera.
CameraView Camera(Vec3 position, Quat rotation, float fov, float width, float height) {
  CameraView c;
  c.position = position;
  c.rotation = rotation;
  c.fieldOfViewDegrees = fov;
  c.viewportWidth = width;
  c.viewportHeight = height;
  return c;
}

// The level camera of a portrait phone game: above and behind the field, looking at its middle.
CameraView Portrait() {
  const Vec3 p(0.0f, 12.0f, -10.0f);
  return Camera(p, LookRotation(-p), 60.0f, 1080.0f, 1920.0f);
}

struct CameraCase {
  const char* name;
  // GoogleTest finds this by argument-dependent lookup and prints the pose's name when a parameter
  // is reported.
  friend void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }
  CameraView camera;
};

std::vector<CameraCase> Poses() {
  const Vec3 side(5.0f, 8.0f, 3.0f);
  // Used with a look direction of (0, -1, 0.1), which is about 5.7° off straight down (atan 0.1).
  const Vec3 high(2.0f, 20.0f, -1.0f);
  return {
      {"Portrait", Portrait()},
      {"LandscapeFromTheSide", Camera(side, LookRotation(-side), 40.0f, 1920.0f, 1080.0f)},
      {"NearlyTopDown", Camera(high, LookRotation(Vec3(0.0f, -1.0f, 0.1f)), 75.0f, 800.0f, 600.0f)},
      {"Rolled", Camera(side, LookRotation(-side) * glm::angleAxis(glm::radians(20.0f), Vec3(0, 0, 1)),
                        50.0f, 1080.0f, 1920.0f)},
  };
}

// Pixels as fractions of the viewport, origin bottom left.
const std::vector<Vec2> kPixelFractions = {{0.5f, 0.5f}, {0.01f, 0.01f}, {0.99f, 0.02f},
                                           {0.5f, 0.25f}, {0.8f, 0.3f}, {0.1f, 0.9f}};

class CameraPoseTest : public ::testing::TestWithParam<CameraCase> {};

TEST_P(CameraPoseTest, RayThroughAPixelHitsTheGroundWhereThatPixelShowsIt) {
  const CameraView& cam = GetParam().camera;
  const Vec3 forward = Forward(cam.rotation);
  for (const Vec2& f : kPixelFractions) {
    const Vec2 pixel(f.x * cam.viewportWidth, f.y * cam.viewportHeight);
    SCOPED_TRACE(std::to_string(pixel.x) + ", " + std::to_string(pixel.y));
    const Ray ray = ScreenPointToRay(cam, pixel);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The projection onto forward is compared, not the distance from the camera: for an off-centre
    // pixel the near-plane point is farther away than nearPlane.
    EXPECT_NEAR(glm::dot(ray.origin - cam.position, forward), cam.nearPlane, 1e-4f);
    // Fatal, because the next step divides by direction.y; zero or a positive value would give no
    // ground hit in front of the camera.
    ASSERT_LT(ray.direction.y, 0.0f) << "every pixel of these cameras looks down at the ground";

    // Solves origin.y + t * direction.y = 0 for the ground plane y = 0. An origin at height 12
    // with direction.y -0.8 gives t = 15.
    const Vec3 ground = ray.GetPoint(-ray.origin.y / ray.direction.y);
    const Vec3 screen = WorldToScreen(cam, ground);
    EXPECT_NEAR(screen.x, pixel.x, 0.05f);
    EXPECT_NEAR(screen.y, pixel.y, 0.05f);
    EXPECT_NEAR(screen.z, glm::dot(ground - cam.position, forward), 1e-3f);
    EXPECT_GT(screen.z, 0.0f);

    // Works because screen.z still holds the depth; the pixel alone would name a whole ray, not
    // one point.
    const Vec3 back = ScreenToWorld(cam, screen);
    EXPECT_NEAR(glm::distance(back, ground), 0.0f, 1e-3f);
  }
}

TEST_P(CameraPoseTest, OpticalAxisMapsToTheCentreWithItsDistanceAsDepth) {
  const CameraView& cam = GetParam().camera;
  for (float d : {0.5f, 3.0f, 250.0f}) {
    SCOPED_TRACE(d);
    const Vec3 s = WorldToScreen(cam, cam.position + Forward(cam.rotation) * d);
    EXPECT_NEAR(s.x, cam.viewportWidth * 0.5f, 0.01f);
    EXPECT_NEAR(s.y, cam.viewportHeight * 0.5f, 0.01f);
    // The tolerance grows with the distance, 0.003 at 3 and 0.25 at 250, since float error does
    // too.
    EXPECT_NEAR(s.z, d, 1e-3f * d);
  }
}

TEST_P(CameraPoseTest, PointsBehindTheCameraHaveNegativeDepth) {
  const CameraView& cam = GetParam().camera;
  const Vec3 back = -Forward(cam.rotation);
  // The point 0.01 behind makes the perspective divisor almost zero, and the last one lies off the
  // axis, so x and y are really divided there.
  for (const Vec3& p : {cam.position + back * 2.0f, cam.position + back * 0.01f,
                        cam.position + back * 5.0f + Right(cam.rotation) * 3.0f + Up(cam.rotation)}) {
    const Vec3 s = WorldToScreen(cam, p);
    EXPECT_LT(s.z, 0.0f);
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
  }
}

TEST_P(CameraPoseTest, DrawingMatricesPutNearAndFarPlanesAtGlDepthLimits) {
  const CameraView& cam = GetParam().camera;
  const Mat4 clipFromWorld = ProjectionMatrix(cam) * ViewMatrix(cam);
  const Vec3 f = Forward(cam.rotation);
  for (const auto& [depth, ndcZ] : {std::pair{cam.nearPlane, -1.0f}, std::pair{cam.farPlane, 1.0f}}) {
    // The sideways 0.1 moves the point off the axis without changing its depth, so the expected
    // NDC z stays at the limit.
    const Vec4 clip = clipFromWorld * Vec4(cam.position + f * depth + Right(cam.rotation) * 0.1f, 1.0f);
    EXPECT_GT(clip.w, 0.0f);
    EXPECT_NEAR(clip.z / clip.w, ndcZ, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(CameraMath, CameraPoseTest, ::testing::ValuesIn(Poses()),
                         [](const auto& info) { return std::string(info.param.name); });

// An unrotated camera with a 90° field of view on a square viewport: the screen edges lie at
// 45°, so pixel values follow directly from view-space x/z and y/z.
TEST(CameraMathScreen, KnownPixelsOfASquareNinetyDegreeCamera) {
  struct Case { Vec3 world; Vec3 screen; };
  const CameraView cam = Camera({0.0f, 0.0f, 0.0f}, kIdentityRotation, 90.0f, 100.0f, 100.0f);
  // A pixel is (x / z + 1) / 2 * 100. World (0, 1, 2) has y / z = 0.5, which gives 75; (1, 0, 1)
  // has x / z = 1, the right edge at 100.
  for (const Case& c : {Case{{0.0f, 0.0f, 4.0f}, {50.0f, 50.0f, 4.0f}},
                        Case{{1.0f, 0.0f, 1.0f}, {100.0f, 50.0f, 1.0f}},
                        Case{{-1.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 1.0f}},
                        Case{{0.0f, 1.0f, 2.0f}, {50.0f, 75.0f, 2.0f}}}) {
    const Vec3 s = WorldToScreen(cam, c.world);
    EXPECT_NEAR(glm::distance(s, c.screen), 0.0f, 1e-3f) << s.x << ", " << s.y << ", " << s.z;
  }
}

TEST(CameraMathScreen, PortraitCameraSeesRightAsRightAndFarAsUp) {
  const CameraView cam = Portrait();
  const Vec3 middle = WorldToScreen(cam, {0.0f, 0.0f, 0.0f});
  EXPECT_NEAR(middle.x, 540.0f, 0.01f);
  EXPECT_NEAR(middle.y, 960.0f, 0.01f);
  // The camera stands at (0, 12, -10) and looks at the origin, so the depth is the full distance,
  // √(12² + 10²).
  EXPECT_NEAR(middle.z, std::sqrt(244.0f), 1e-3f);

  const Vec3 right = WorldToScreen(cam, {2.0f, 0.0f, 0.0f});
  EXPECT_GT(right.x, middle.x);
  // The camera has no roll, so a step along world X keeps both the depth and the screen height.
  EXPECT_NEAR(right.y, middle.y, 0.01f);
  EXPECT_GT(WorldToScreen(cam, {0.0f, 0.0f, 5.0f}).y, middle.y);   // farther up the field
  EXPECT_LT(WorldToScreen(cam, {0.0f, 0.0f, -3.0f}).y, middle.y);  // nearer the player
}

TEST(CameraMathScreen, DegenerateCameraGivesFiniteNumbers) {
  // The quaternion has length zero and is no rotation, the viewport has no area, and the far plane
  // set below lies behind the near one.
  CameraView cam = Camera({0.0f, 1.0f, 0.0f}, Quat(0.0f, 0.0f, 0.0f, 0.0f), 0.0f, 0.0f, 0.0f);
  cam.nearPlane = 0.0f;
  cam.farPlane = -1.0f;
  const Vec3 s = WorldToScreen(cam, {0.0f, 0.0f, 3.0f});
  const Ray r = ScreenPointToRay(cam, {0.0f, 0.0f});
  for (float v : {s.x, s.y, s.z, r.origin.x, r.direction.x, r.direction.z}) EXPECT_TRUE(std::isfinite(v));
  // glm matrices are indexed by column, then row: i = 6 reads column 1, row 2.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(ProjectionMatrix(cam)[i / 4][i % 4]));
}

}  // namespace
}  // namespace mf
