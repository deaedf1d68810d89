// An entity's child stamp lets a reader skip looking at each child: it must move with every
// change of which children there are and of their states, and stay put otherwise.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace mf::test {
namespace {

// Has no behaviour of its own; it is there to be added to an entity in the last step.
struct Plain : Component {};

// P > A, B; Q (another root); A > G.
class ChildStampTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    p = &world().CreateEntity("P");
    a = &world().CreateEntity("A", p);
    b = &world().CreateEntity("B", p);
    q = &world().CreateEntity("Q");
    g = &world().CreateEntity("G", a);
  }

 public:
  // The steps are lambdas inside the test class, which derives from this one. C++ does not let
  // them reach protected members through a ChildStampTest reference, so this and the entities are
  // public.
  World& w() { return world(); }
  Entity* p = nullptr;
  Entity* a = nullptr;
  Entity* b = nullptr;
  Entity* q = nullptr;
  Entity* g = nullptr;
};

TEST_F(ChildStampTest, MovesWithEveryChangeOfTheChildrenAndOnlyThen) {
  struct Step {
    const char* name;
    std::function<void(ChildStampTest&)> run;
    std::vector<Entity* ChildStampTest::*> moved;  // stamps that must change; the others stay
  };
  // The steps run in this order on the same entities, each starting from what the one before left.
  // Hiding P moves A's stamp because G leaves the hierarchy too, while B has no children yet. When
  // P is shown again A is itself hidden, so G stays out and only P's stamp moves. Destroying A
  // must move P's stamp at once, with no frame run in between.
  const std::vector<Step> steps = {
      {"a child hidden", [](ChildStampTest& t) { t.b->SetActive(false); }, {&ChildStampTest::p}},
      {"hidden again", [](ChildStampTest& t) { t.b->SetActive(false); }, {}},
      {"shown", [](ChildStampTest& t) { t.b->SetActive(true); }, {&ChildStampTest::p}},
      {"the parent hidden: its children leave the hierarchy", [](ChildStampTest& t) { t.p->SetActive(false); },
       {&ChildStampTest::p, &ChildStampTest::a}},
      {"a child hidden under a hidden parent", [](ChildStampTest& t) { t.a->SetActive(false); }, {}},
      {"the parent shown", [](ChildStampTest& t) { t.p->SetActive(true); }, {&ChildStampTest::p}},
      {"a child made", [](ChildStampTest& t) { t.w().CreateEntity("C", t.q); }, {&ChildStampTest::q}},
      {"a child moved to another parent", [](ChildStampTest& t) { t.g->SetParent(t.b); },
       {&ChildStampTest::a, &ChildStampTest::b}},
      {"a child marked for destruction", [](ChildStampTest& t) { t.w().Destroy(*t.a); }, {&ChildStampTest::p}},
      {"a position, a name, a component", [](ChildStampTest& t) {
         t.b->transform().SetLocalPosition(Vec3(1, 2, 3));
         t.b->SetName("B2");
         t.g->AddComponent<Plain>();
       }, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // G is left out: it has no children in any step.
    std::vector<Entity* ChildStampTest::*> all = {&ChildStampTest::p, &ChildStampTest::a, &ChildStampTest::b,
                                                  &ChildStampTest::q};
    std::vector<uint64_t> before;
    for (auto m : all) before.push_back((this->*m)->childStamp());
    s.run(*this);
    for (size_t i = 0; i < all.size(); ++i) {
      // Checked both ways, so a stamp that moves without need fails just like one that stays put.
      const bool expected = std::find(s.moved.begin(), s.moved.end(), all[i]) != s.moved.end();
      EXPECT_EQ((this->*all[i])->childStamp() != before[i], expected) << (this->*all[i])->name();
    }
  }
}

}  // namespace
}  // namespace mf::test
