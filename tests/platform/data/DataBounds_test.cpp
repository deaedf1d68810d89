// Designer files beyond what the loader can read safely are refused with the file, the JSON
// path and the bound: nesting that every reader recurses through, files that use one
// another without end, and files that are not files or are too large to read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/data/AssetLoader.h"
#include "platform/data/JsonFile.h"
#include "tests/platform/data/DataTestTypes.h"
#include "tests/support/CaseName.h"

namespace mf::test {
namespace {

// {"name": "E0", "children": [{"name": "E1", "children": [ ... {"name": "E<n-1>"}]}]}
std::string Chain(int n, const std::string& innermost = "") {
  std::string open, close;
  for (int i = 0; i < n; ++i) {
    open += R"({"name": "E)" + std::to_string(i) + "\"";
    if (i + 1 < n) {
      open += R"(, "children": [)";
      close = "]}" + close;
    } else {
      open += innermost.empty() ? "}" : R"(, "children": [)" + innermost + "]}";
    }
  }
  return open + close;
}

std::string Pointer(int levels) {
  std::string p = "/entities/0";
  for (int i = 0; i < levels; ++i) p += "/children/0";
  return p;
}

bool Holds(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

struct DeepCase {
  const char* label;
  int sceneLevels;        // entities nested in the scene
  int templateLevels;     // levels of a template placed below them (0: none)
  std::string expected;   // the one error line, or its start when `prefixOnly`
  bool prefixOnly = false;
};

class DeepNestingTest : public DataTest, public ::testing::WithParamInterface<DeepCase> {};

TEST_P(DeepNestingTest, IsRefusedWithTheBound) {
  const DeepCase& c = GetParam();
  WriteBasics();
  if (c.templateLevels > 0) {
    std::string t = Chain(c.templateLevels);
    t.replace(t.find("\"E0\""), 4, "\"Tall\"");
    Write("templates/Tall.json", t);
  }
  Write("scenes/Deep.json", R"({"entities": [)" +
                                Chain(c.sceneLevels, c.templateLevels > 0 ? R"({"template": "Tall"})" : "") + "]}");
  Start();
  const std::vector<std::string> errors = db().CheckAll();
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.front().substr(0, 300));
  if (c.prefixOnly) {
    EXPECT_EQ(errors[0].rfind(c.expected, 0), 0u) << errors[0].substr(0, 300);
    EXPECT_NE(errors[0].find("nested deeper than 256 levels"), std::string::npos);
  } else {
    EXPECT_EQ(errors[0], c.expected);
  }
  EXPECT_FALSE(db().BuildScene("Deep"));
  EXPECT_TRUE(world().roots().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeepNestingTest,
    ::testing::Values(
        // Far beyond the stack: the document itself is refused.
        DeepCase{"fifteen thousand levels", 15000, 0, "scenes/Deep.json: " + Pointer(127), true},
        DeepCase{"one entity level too many", AssetLoader::kMaxEntityDepth + 1, 0,
                 "scenes/Deep.json: " + Pointer(AssetLoader::kMaxEntityDepth) +
                     ": entities nested deeper than 100 levels"},
        DeepCase{"a placed template that goes too deep", 60, 41,
                 "scenes/Deep.json: " + Pointer(60) + "/template: entities nested deeper than 100 levels"}),
    LabelName());

TEST_F(DataTest, EntitiesUpToTheBoundLoad) {
  WriteBasics();
  std::string t = Chain(40);
  t.replace(t.find("\"E0\""), 4, "\"Tall\"");
  Write("templates/Tall.json", t);
  Write("scenes/Deep.json", R"({"entities": [)" + Chain(60, R"({"template": "Tall"})") + "]}");
  Start();
  EXPECT_TRUE(db().CheckAll().empty());
  EXPECT_TRUE(db().BuildScene("Deep"));
}

// Each variant places the next one: loading one loads all the others first.
TEST_F(DataTest, TemplatesThatUseOneAnotherEndlesslyAreRefused) {
  WriteBasics();
  constexpr int kFiles = 200;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "V" + std::to_string(i);
    Write("templates/" + name + ".json", i + 1 < kFiles ? R"({"template": "V)" + std::to_string(i + 1) +
                                                              R"(", "name": ")" + name + "\"}"
                                                        : R"({"name": ")" + name + "\"}");
  }
  Write("scenes/Hall.json", R"({"entities": [{"template": "V0"}]})");
  Start();
  EXPECT_FALSE(db().BuildScene("Hall"));
  const std::vector<std::string> errors = db().CheckAll();
  EXPECT_TRUE(Holds(errors, ": /template: files that use one another nested deeper than 64 levels")) << errors.size();
  EXPECT_NE(db().Template("V190"), nullptr);  // a short chain of the same files is fine
}

TEST(JsonFileTest, DeepDocumentsAreRefusedAtTheirPointer) {
  nlohmann::json doc;
  JsonError error;
  const std::string deep = std::string(JsonFile::kMaxDepth + 1, '[') + std::string(JsonFile::kMaxDepth + 1, ']');
  EXPECT_FALSE(JsonFile::Parse(deep, doc, error));
  EXPECT_EQ(error.message, "arrays and objects nested deeper than 256 levels");
  EXPECT_EQ(error.pointer.substr(0, 6), "/0/0/0");
  const std::string fits = std::string(JsonFile::kMaxDepth, '[') + std::string(JsonFile::kMaxDepth, ']');
  EXPECT_TRUE(JsonFile::Parse(fits, doc, error)) << error.message;
}

struct OddFile {
  const char* label;
  const char* expected;  // after "config/Odd.json: "
};

class OddConfigFileTest : public DataTest, public ::testing::WithParamInterface<OddFile> {};

// Something else in place of a config is reported at the file itself, not as a missing name
// at the file that uses it.
TEST_P(OddConfigFileTest, IsReportedAtTheFileItself) {
  const std::string label = GetParam().label;
  WriteBasics();
  Write("scenes/Use.json", R"({"entities": [{"name": "A", "components": [{"type": "Priced", "costs": {"asset": "Odd"}}]}]})");
  const std::filesystem::path odd = assets_ / "config/Odd.json";
  if (label == "folder") {
    std::filesystem::create_directories(odd);
  } else if (label == "device link") {
    std::filesystem::create_symlink("/dev/zero", odd);
  } else {
    Write("config/Odd.json", R"({"type": "Tuning", "costs": [1], "note": ")" + std::string(JsonFile::kMaxBytes, 'x') + "\"}");
  }
  Start();
  std::string expected = GetParam().expected;
  if (label == "too large")
    expected = "the file holds " + std::to_string(std::filesystem::file_size(odd)) + " bytes; " + expected;
  const std::vector<std::string> errors = db().CheckAll();
  EXPECT_EQ(errors, std::vector<std::string>{"config/Odd.json: " + expected});
  EXPECT_EQ(db().Config("Odd"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddConfigFileTest,
    ::testing::Values(OddFile{"folder", "expected a JSON file, found a folder"},
                      OddFile{"device link", "expected a JSON file, found something else (a device, a pipe)"},
                      OddFile{"too large", "a designer file holds at most 1048576"}),
    LabelName());

}  // namespace
}  // namespace mf::test
