// Button bindings in designer data: resolved once at load to a component and an operation,
// followed by copies, and refused at load, with the file and JSON path, when they name
// nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/TypeInfo.h"
#include "platform/data/AssetDatabase.h"
#include "platform/ui/Button.h"
#include "tests/game/GameFixture.h"
#include "tests/support/CaseName.h"

namespace mf::test {
namespace {

// Tests write their templates and scenes first and call Start() afterwards, since bindings are
// resolved when the data is loaded.
class BindingTest : public GameTest {
 protected:
  // Missing parent folders are created first because ofstream does not create them. The temporary
  // stream closes at the end of its statement, so the text is written out when this returns.
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir_ / "assets" / rel).parent_path());
    std::ofstream(dir_ / "assets" / rel) << text;
  }
  // Precondition: the path names an entity that has a Button, since both pointers are
  // dereferenced.
  Button& ButtonAt(const std::string& path) {
    Entity* e = world().Find(path);
    EXPECT_NE(e, nullptr) << path;
    return *e->GetComponent<Button>();
  }
};

// Press relays a click to Relay inside the panel; the scene adds a pointer-down binding to
// a button outside it.
TEST_F(BindingTest, BindingsPointAtTheComponentsOfTheCopy) {
  Write("templates/Panel.json", R"({"name": "Panel", "children": [
    {"name": "Relay", "components": [{"type": "Button"}]},
    {"name": "Press", "components": [{"type": "Button",
      "onClick": [{"target": {"entity": "Panel/Relay"}, "component": "Button", "method": "Click"}]}]}]})");
  // This binding names no component, so the load has to find the one on Outside that has a Click
  // operation. It is added through "set", so it belongs to this placement and not to the template
  // file.
  Write("scenes/Menu.json", R"({"entities": [
    {"name": "Outside", "components": [{"type": "Button"}]},
    {"template": "Panel", "set": {"Panel/Press": {"Button": {
      "onPointerDown": [{"target": {"entity": "Outside"}, "method": "Click"}]}}}}]})");
  Start();
  ASSERT_TRUE(world().LoadSceneNow("Menu")) << ::testing::PrintToString(ErrorLines());
  Button& press = ButtonAt("Panel/Press");
  Button& relay = ButtonAt("Panel/Relay");
  Button& outside = ButtonAt("Outside");
  ASSERT_EQ(press.onClickBindings.size(), 1u);
  // Compared by address: the target must be the Relay in the scene, not its counterpart in the
  // template.
  EXPECT_EQ(press.onClickBindings[0].target.get(), &relay);
  ASSERT_NE(press.onClickBindings[0].operation, nullptr);
  EXPECT_EQ(press.onClickBindings[0].operation->name, "Click");
  ASSERT_EQ(press.onPointerDownBindings.size(), 1u);
  EXPECT_EQ(press.onPointerDownBindings[0].target.get(), &outside);

  int relayed = 0, outsideClicks = 0;
  // Counting handlers sit on the receiving buttons. PointerDown on Press should click Outside and
  // Click on Press should click Relay, so each counter ends at 1.
  relay.onClick.Add([&] { ++relayed; });
  outside.onClick.Add([&] { ++outsideClicks; });
  press.PointerDown();
  press.Click();
  EXPECT_EQ(relayed, 1);
  EXPECT_EQ(outsideClicks, 1);

  // A copy made by code binds to its own relay too.
  Entity* panel = engine_->Find<AssetDatabase>()->Template("Panel");
  ASSERT_NE(panel, nullptr);
  Entity& copy = world().Instantiate(*panel);
  // Both sides are looked up from the copy, so a binding that still pointed into the template or
  // the scene's first panel would fail.
  EXPECT_EQ(copy.FindChild("Press")->GetComponent<Button>()->onClickBindings[0].target.get(),
            copy.FindChild("Relay")->GetComponent<Button>());
}

// The label names the case, the binding is the JSON placed in A's onClick list, and the error is
// the full line the check must return.
struct BadBinding {
  const char* label;
  const char* binding;
  const char* error;
};

// The end of each error path shows which key is blamed. A misspelt operation is blamed on "method"
// when the component type is given, but on "target" when it is not, as there is then no single
// type whose operations could be listed. B exists without components; C does not exist at all.
const BadBinding kBadBindings[] = {
    {"unknown operation", R"({"target": {"entity": "A"}, "component": "Button", "method": "Clik"})",
     "scenes/Bad.json: /entities/0/components/0/onClick/0/method: unknown operation \"Clik\" of Button; its "
     "operations: Click, PointerDown"},
    {"unknown component type", R"({"target": {"entity": "A"}, "component": "Buton", "method": "Click"})",
     "scenes/Bad.json: /entities/0/components/0/onClick/0/component: unknown component type \"Buton\""},
    {"no component with the operation", R"({"target": {"entity": "A"}, "method": "Clik"})",
     "scenes/Bad.json: /entities/0/components/0/onClick/0/target: expected an entity with a component that has the "
     "operation Clik"},
    {"target without the component", R"({"target": {"entity": "B"}, "component": "Button", "method": "Click"})",
     "scenes/Bad.json: /entities/0/components/0/onClick/0/target: expected an entity with a Button that has the "
     "operation Click"},
    {"dangling target", R"({"target": {"entity": "C"}, "component": "Button", "method": "Click"})",
     "scenes/Bad.json: /entities/0/components/0/onClick/0/target: no entity at path \"C\""},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label instead of the
// struct's raw bytes.
void PrintTo(const BadBinding& c, std::ostream* os) { *os << c.label; }

class BadBindingTest : public BindingTest, public ::testing::WithParamInterface<BadBinding> {};

TEST_P(BadBindingTest, IsRefusedAtLoadWithFileAndPath) {
  // The bad binding is the first item of each enclosing array, which gives the
  // /entities/0/components/0/onClick/0 in the expected errors.
  Write("scenes/Bad.json", std::string(R"({"entities": [{"name": "A", "components": [{"type": "Button", "onClick": [)") +
                               GetParam().binding + "]}]}, {\"name\": \"B\"}]}");
  Start();
  // Comparing whole vectors also rules out follow-up errors: one mistake must give exactly one
  // line.
  EXPECT_EQ(engine_->Find<AssetDatabase>()->CheckAll(), std::vector<std::string>{GetParam().error});
  EXPECT_FALSE(world().LoadSceneNow("Bad"));
  // A refused scene must leave no partly built entities behind.
  EXPECT_TRUE(world().roots().empty());
}

INSTANTIATE_TEST_SUITE_P(Bindings, BadBindingTest, ::testing::ValuesIn(kBadBindings), LabelName());

}  // namespace
}  // namespace mf::test
