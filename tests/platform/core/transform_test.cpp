// World poses are cached: after every kind of change, read from warm caches, they must equal
// the poses worked out afresh from the local values.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace mf::test {
namespace {

// Checks cached world poses against poses worked out again from local values by walking up the
// parents. The fixture builds a chain A, B, C and a separate root D, and a list of edits moves,
// turns, scales and reparents them. After every edit all poses are read, which both checks them
// and fills the caches that the next edit has to invalidate. Further tests cover negative zero and
// reparenting with and without keeping the world pose.
Mat4 LocalMatrix(const Transform& t) {
  // The rightmost factor acts first: scale, then rotation, then translation. For C at the start,
  // the point (1, 1, 1) is scaled to (1, 2, 1) and moved to (3, 2, 1).
  return glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
         glm::scale(Mat4(1.0f), t.localScale());
}
// Recurses to the root, with the parent's matrix on the left so that it acts last. At the start B
// comes out at (1, 2, 3) + (0, 1, 0) = (1, 3, 3).
Mat4 FreshWorld(const Entity& e) {
  return e.parent() ? FreshWorld(*e.parent()) * LocalMatrix(e.transform()) : LocalMatrix(e.transform());
}
// Multiplies the rotations alone instead of taking them out of the matrix, where uneven scales
// under a turned parent would skew the axes.
Quat FreshRotation(const Entity& e) {
  return e.parent() ? FreshRotation(*e.parent()) * e.transform().localRotation() : e.transform().localRotation();
}
// Multiplies the scales axis by axis and ignores rotation: (2, 0.5, 1) over (1, 2, 1) gives (2, 1,
// 1).
Vec3 FreshScale(const Entity& e) {
  return e.parent() ? FreshScale(*e.parent()) * e.transform().localScale() : e.transform().localScale();
}

// The margin is an absolute distance, meant for coordinates of the small size used here. A NaN
// fails too, as it is not less than anything.
void ExpectNear(Vec3 a, Vec3 b, const std::string& what) {
  EXPECT_LT(glm::distance(a, b), 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                        << ", " << b.y << ", " << b.z << ")";
}

class TransformTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    a = &world().CreateEntity("A");
    b = &world().CreateEntity("B", a);
    c = &world().CreateEntity("C", b);
    d = &world().CreateEntity("D");
    a->transform().SetLocalPosition(Vec3(1, 2, 3));
    b->transform().SetLocalPosition(Vec3(0, 1, 0));
    // The turn in the middle and the uneven scale of the leaf make a wrong order of factors show
    // in the results.
    b->transform().SetLocalRotation(EulerDegrees(Vec3(0, 90, 0)));
    c->transform().SetLocalPosition(Vec3(2, 0, 0));
    c->transform().SetLocalScale(Vec3(1, 2, 1));
    d->transform().SetLocalPosition(Vec3(-5, 0, 0));
  }
  // Reads every pose, so each cache is warm before the next change.
  void ExpectFresh(const std::string& step) {
    for (Entity* e : {a, b, c, d}) {
      const Transform& t = e->transform();
      const std::string what = step + ", " + e->name();
      const Mat4 fresh = FreshWorld(*e);
      // Column 3 of a glm matrix holds the translation.
      ExpectNear(t.position(), Vec3(fresh[3]), what + " position");
      ExpectNear(t.TransformPoint(Vec3(1, 1, 1)), Vec3(fresh * Vec4(1, 1, 1, 1)), what + " point");
      // Needs a matrix that can be inverted, so an edit must not set a scale to 0.
      ExpectNear(t.InverseTransformPoint(Vec3(4, 5, 6)), Vec3(glm::inverse(fresh) * Vec4(4, 5, 6, 1)),
                 what + " inverse point");
      ExpectNear(t.forward(), Forward(FreshRotation(*e)), what + " forward");
      ExpectNear(t.lossyScale(), FreshScale(*e), what + " scale");
    }
  }
 public:  // for the edits of the table below
  // Public because the edits reach these through a TransformTest reference, and a derived test
  // class may not use protected members that way. The world owns the entities.
  Entity* a = nullptr;
  Entity* b = nullptr;
  Entity* c = nullptr;
  Entity* d = nullptr;
};

TEST_F(TransformTest, CachedPosesFollowEveryChangeDownTheHierarchy) {
  struct Edit {
    const char* name;
    std::function<void(TransformTest&)> run;
  };
  // The order matters, as each edit starts from the hierarchy the ones before it left: C goes
  // under D and back under B, then B becomes a root and goes under D with C still below it.
  const std::vector<Edit> edits = {
      {"root moves", [](TransformTest& t) { t.a->transform().SetLocalPosition(Vec3(4, 0, -1)); }},
      {"root turns", [](TransformTest& t) { t.a->transform().Rotate(Vec3(30, 0, 10)); }},
      {"root scales", [](TransformTest& t) { t.a->transform().SetLocalScale(Vec3(2, 0.5f, 1)); }},
      {"middle placed in world", [](TransformTest& t) { t.b->transform().SetPosition(Vec3(7, 7, 7)); }},
      {"middle turned in world", [](TransformTest& t) { t.b->transform().SetRotation(EulerDegrees(Vec3(0, 0, 45))); }},
      {"leaf looks at a point", [](TransformTest& t) { t.c->transform().LookAt(Vec3(0, 10, 0)); }},
      {"leaf moves to another root, keeping its place", [](TransformTest& t) { t.c->SetParent(t.d); }},
      {"that root moves", [](TransformTest& t) { t.d->transform().Translate(Vec3(0, 3, 0)); }},
      {"leaf moves back, keeping its local values", [](TransformTest& t) { t.c->SetParent(t.b, false); }},
      {"middle becomes a root", [](TransformTest& t) { t.b->SetParent(nullptr, false); }},
      {"a whole tree goes under another", [](TransformTest& t) { t.b->SetParent(t.d, false); }},
      {"the new top turns", [](TransformTest& t) { t.d->transform().SetLocalRotation(EulerDegrees(Vec3(0, 45, 0))); }},
      {"middle written with the values it holds",
       [](TransformTest& t) {
         // Equal writes may be skipped, but the caches must still follow later changes; the two
         // edits after this one move the top and then the middle to show it.
         Transform& m = t.b->transform();
         m.SetLocalPosition(Vec3(m.localPosition()));
         m.SetLocalRotation(Quat(m.localRotation()));
         m.SetLocalScale(Vec3(m.localScale()));
         m.SetPosition(m.position());
       }},
      {"then the top moves under it", [](TransformTest& t) { t.d->transform().SetLocalPosition(Vec3(1, -2, 8)); }},
      {"then the middle moves", [](TransformTest& t) { t.b->transform().SetLocalPosition(Vec3(3, 3, -3)); }},
  };
  // Also fills the caches before the first edit, which would otherwise meet cold ones and prove
  // nothing.
  ExpectFresh("start");
  for (const Edit& e : edits) {
    e.run(*this);
    ExpectFresh(e.name);
  }
}

// A write of equal numbers is skipped, but -0 for 0 is another value and is kept.
TEST_F(TransformTest, NegativeZeroReplacesZero) {
  d->transform().SetLocalPosition(Vec3(0, 0, 0));
  d->transform().SetLocalPosition(Vec3(-0.0f, 0, 0));
  // The sign bit has to be read, because -0 == 0 is true and a plain comparison would pass either
  // way.
  EXPECT_TRUE(std::signbit(d->transform().localPosition().x));
  // D has no parent, so its world position must carry the sign through; adding +0 on the way would
  // turn -0 into +0.
  EXPECT_TRUE(std::signbit(d->transform().position().x));
  d->transform().SetLocalScale(Vec3(1, 1, -0.0f));
  EXPECT_TRUE(std::signbit(d->transform().localScale().z));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseWhenAsked) {
  a->transform().Rotate(Vec3(0, 0, 30));
  const Vec3 before = c->transform().position();
  const Vec3 forwardBefore = c->transform().forward();
  // With no second argument the world pose is kept, so the local values are worked out anew
  // against D.
  c->SetParent(d);
  ExpectNear(c->transform().position(), before, "position");
  ExpectNear(c->transform().forward(), forwardBefore, "forward");
  const Vec3 local = c->transform().localPosition();
  c->SetParent(a, false);  // the local values stay: the world pose is now A's
  // Compared exactly and not within a margin, since the local values must be left untouched here.
  EXPECT_EQ(c->transform().localPosition(), local);
  ExpectNear(c->transform().position(), Vec3(FreshWorld(*a) * Vec4(local, 1)), "position under A");
}

}  // namespace
}  // namespace mf::test
