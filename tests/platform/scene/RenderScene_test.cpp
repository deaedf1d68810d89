// What the scene hands the front end for each mesh: the outline that shows on it comes from
// the nearest enabled Outline on its entity or above, however the meshes of different units
// follow one another.
#include "platform/scene/RenderScene.h"

#include <map>
#include <string>

#include "platform/scene/Outline.h"
#include "tests/support/EngineFixture.h"

namespace mf::test {
namespace {

class RenderSceneTest : public EngineTest {
 protected:
  Entity& Make(const std::string& name, Entity* parent = nullptr) { return world().CreateEntity(name, parent); }
  static void AddMesh(Entity& e) { e.AddComponent<MeshRenderer>(); }
  static Outline& AddOutline(Entity& e, float width, bool enabled = true) {
    Outline& o = e.AddComponent<Outline>();
    o.width = width;
    o.SetEnabled(enabled);
    return o;
  }
  // Mesh owner → the outline width drawn on it (0: none).
  std::map<std::string, float> Outlines() {
    scene_.Collect(*engine_);
    std::map<std::string, float> out;
    for (const MeshDraw& m : scene_.meshes)
      if (m.owner) out[m.owner->name()] = m.outlined ? m.outlineWidth : 0;
    return out;
  }
  RenderScene scene_;
};

TEST_F(RenderSceneTest, EachMeshGetsTheNearestEnabledOutlineAboveIt) {
  Entity& a = Make("A");
  AddOutline(a, 1);
  Entity& b = Make("B");
  AddOutline(b, 2, false);  // disabled: nothing above it shows
  Entity& c = Make("C");
  AddOutline(c, 3);
  Entity& cInner = Make("CInner", &c);
  AddOutline(cInner, 4, false);  // disabled: C's shows through it
  Entity& aArm = Make("AArm", &a);

  // Meshes join the registry in this order, units interleaved, siblings under one parent
  // with outlines of their own between them.
  Entity& a1 = Make("a1", &a);
  AddMesh(a1);
  Entity& b1 = Make("b1", &b);
  AddMesh(b1);
  Entity& a2 = Make("a2", &a);
  AddOutline(a2, 5);
  AddMesh(a2);
  Entity& a3 = Make("a3", &a);
  AddMesh(a3);
  Entity& hand = Make("hand", &aArm);
  AddMesh(hand);
  Entity& c1 = Make("c1", &cInner);
  AddMesh(c1);
  Entity& b2 = Make("b2", &b);
  AddMesh(b2);
  Entity& c2 = Make("c2", &cInner);
  AddOutline(c2, 6, false);
  AddMesh(c2);
  Frames(1);

  const std::map<std::string, float> want{{"a1", 1}, {"b1", 0}, {"a2", 5}, {"a3", 1},
                                          {"hand", 1}, {"c1", 3}, {"b2", 0}, {"c2", 3}};
  EXPECT_EQ(Outlines(), want);

  // Switched between collections: the next one follows.
  b.GetComponent<Outline>()->SetEnabled(true);
  c.GetComponent<Outline>()->SetEnabled(false);
  const std::map<std::string, float> after{{"a1", 1}, {"b1", 2}, {"a2", 5}, {"a3", 1},
                                           {"hand", 1}, {"c1", 0}, {"b2", 2}, {"c2", 0}};
  EXPECT_EQ(Outlines(), after);
}

}  // namespace
}  // namespace mf::test
