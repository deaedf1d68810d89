// `check` tells of same-shape sibling copies big enough to be worth a template.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "app/CopiedSiblingWarnings.h"
#include "app/UnusedComponentTypes.h"
#include "tests/support/TempDir.h"

namespace mf::test {
namespace {

// An entity named `name` with `parts` children of four JSON values each (plus its own two).
std::string Row(const std::string& name, int parts, const char* type = "RectTransform") {
  std::string children;
  for (int i = 0; i < parts; ++i)
    children += std::string(i ? "," : "") + R"({"name": "P", "components": [{"type": ")" + type + R"(", "sizeDelta": [1, 2]}]})";
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}], "children": [)" + children + "]}";
}

TEST(CopiedSiblingWarnings, TellsOfBigSameShapeSiblingsOnly) {
  TempDir tmp;
  std::filesystem::create_directories(tmp.Path() / "templates");
  std::filesystem::create_directories(tmp.Path() / "scenes");
  const auto write = [&](const std::string& file, const std::string& text) { std::ofstream(tmp.Path() / file) << text; };
  // 2 + 60 × 4 = 242 values a row: told, once for the three.
  write("templates/Panel.json", R"({"name": "Panel", "children": [{"name": "List", "children": [)" + Row("A", 60) +
                                    "," + Row("B", 60) + "," + Row("C", 60) + "]}]}");
  // 2 + 40 × 4 = 162 values a row: small enough.
  write("templates/Small.json", R"({"name": "Small", "children": [)" + Row("A", 40) + "," + Row("B", 40) + "]}");
  // Big, but of different shapes: one more part, another component type.
  write("templates/Mixed.json", R"({"name": "Mixed", "children": [)" + Row("A", 60) + "," + Row("B", 61) + "," +
                                    Row("C", 60, "Image") + "]}");
  // Placements of one template are what is wanted.
  write("scenes/Placed.json", R"({"entities": [{"template": "Panel"}, {"template": "Panel"}, )" + Row("Solo", 60) + "]}");
  write("scenes/Roots.json", R"({"entities": [)" + Row("X", 60) + "," + Row("Y", 60) + "]}");
  // The children a variant adds to its placed template are written out in place too.
  write("templates/Variant.json",
        R"({"template": "Small", "name": "Variant", "children": [)" + Row("L", 60) + "," + Row("R", 60) + "]}");
  const std::vector<std::string> warnings = CopiedSiblingWarnings(tmp.Path());
  ASSERT_EQ(warnings.size(), 3u) << ::testing::PrintToString(warnings);
  EXPECT_EQ(warnings[0].rfind("templates/Panel.json: Panel/List: warning: 3 same-shape siblings (A, B, C) of 242", 0), 0u)
      << warnings[0];
  EXPECT_EQ(warnings[1].rfind("templates/Variant.json: Variant: warning: 2 same-shape siblings (L, R)", 0), 0u)
      << warnings[1];
  EXPECT_EQ(warnings[2].rfind("scenes/Roots.json: (roots): warning: 2 same-shape siblings (X, Y)", 0), 0u) << warnings[2];
}

// The types no asset places: a type placed anywhere (in a template's child, in a scene) or
// derived from by a placed type is not listed.
TEST(UnusedComponentTypes, ListsWhatNoSceneOrTemplatePlaces) {
  TempDir tmp;
  std::filesystem::create_directories(tmp.Path() / "templates");
  std::filesystem::create_directories(tmp.Path() / "scenes");
  std::ofstream(tmp.Path() / "templates" / "T.json")
      << R"({"name": "T", "children": [{"name": "C", "components": [{"type": "ProjectileWeapon"}]}]})";
  std::ofstream(tmp.Path() / "scenes" / "S.json")
      << R"({"entities": [{"template": "T", "set": {"T/C": {"Text": {"text": "a change places nothing"}}}},
                         {"name": "E", "components": [{"type": "GoldCanvas"}]}]})";
  const std::vector<std::string> unused = UnusedComponentTypes(tmp.Path());
  const auto listed = [&](const char* type) { return std::find(unused.begin(), unused.end(), type) != unused.end(); };
  EXPECT_FALSE(listed("ProjectileWeapon"));
  EXPECT_FALSE(listed("Weapon"));  // its base
  EXPECT_FALSE(listed("GoldCanvas"));
  EXPECT_TRUE(listed("Text"));
  EXPECT_TRUE(listed("DiamondsCanvas"));
  EXPECT_TRUE(std::is_sorted(unused.begin(), unused.end()));
}

}  // namespace
}  // namespace mf::test
