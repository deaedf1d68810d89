// The shipped levels keep their gate, their whole path and their slots on screen and clear of
// the interface, in a portrait phone-shaped window and in the two common desktop ones. Two
// levels stand for all ten here, to keep the debug suite quick: Level002, whose gate sat
// behind the side buttons, and Level009, whose winding path needs the most room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Session.h"
#include "game/units/CameraFraming.h"
#include "game/units/PlayerSpot.h"
#include "platform/core/World.h"
#include "platform/nav/NavWalkable.h"
#include "platform/scene/Camera.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/Screen.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TempDir.h"

namespace mf::test {
namespace {

std::vector<Vec3> Corners(const Mat4& world, Vec3 half) {
  std::vector<Vec3> out;
  for (int i = 0; i < 8; ++i)
    out.push_back(Vec3(world * Vec4(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z, 1)));
  return out;
}

TEST(CameraFraming, LevelsShowTheirGatePathAndSlotsAtEveryWindowShape) {
  TempDir dir;
  SessionOptions options;
  options.dataDir = dir / "data";
  options.seed = 1;
  options.echoLog = false;
  options.scene = "Level001";
  Session session(options);
  ASSERT_TRUE(session.Start());
  World& world = session.engine().world();
  Screen* screen = session.engine().Find<Screen>();
  ASSERT_NE(screen, nullptr);
  const Vec2 sizes[] = {{540, 960}, {1280, 720}, {1920, 1080}};
  for (int level : {2, 9}) {
    char scene[16];
    std::snprintf(scene, sizeof scene, "Level%03d", level);
    ASSERT_TRUE(world.LoadSceneNow(scene)) << scene;
    for (const Vec2 size : sizes) {
      SCOPED_TRACE(std::string(scene) + " at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
      screen->SetSize(size.x, size.y);
      for (int i = 0; i < 3; ++i) session.RunFrame();
      const Camera* cam = Camera::Main();
      ASSERT_NE(cam, nullptr);
      const CameraFraming* framing = cam->GetComponent<CameraFraming>();
      ASSERT_NE(framing, nullptr);
      std::vector<Rect> clear;
      for (const Ref<Entity>& e : framing->keepClear)
        if (e && e->activeInHierarchy())
          if (auto r = UISystem::Find()->ScreenRect(*e)) clear.push_back(*r);
      ASSERT_GE(clear.size(), 8u);  // the counters, the stage bar, the side and the upgrade buttons
      std::vector<std::pair<std::string, Vec3>> points;
      for (const char* gate : {"Playfield/Gate", "Playfield/GateTop"})
        for (const Vec3& p : Corners(world.Find(gate)->GetComponent<MeshRenderer>()->worldMatrix(), Vec3(0.5f)))
          points.emplace_back(gate, p);
      for (const NavWalkable* lane : world.FindAll<NavWalkable>(false))
        if (lane->isActiveAndEnabled())
          for (const Vec3& p : Corners(lane->transform().localToWorld(), lane->size * 0.5f)) points.emplace_back("path", p);
      for (const PlayerSpot* spot : world.FindAll<PlayerSpot>(false)) points.emplace_back("slot", spot->SpotPosition());
      for (const auto& [what, p] : points) {
        const Vec3 s = cam->WorldToScreenPoint(p);
        EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.y >= 0 && s.x <= size.x && s.y <= size.y) << what << " off screen";
        for (const Rect& r : clear) EXPECT_FALSE(r.Contains(Vec2(s))) << what << " under the interface";
      }
    }
  }
}

}  // namespace
}  // namespace mf::test
