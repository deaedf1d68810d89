// Numbers too large for what reads them, in each kind of designer file: a data error with the
// file and the JSON path, whether `check` meets the file first or a scene load reaches it
// through a reference, never a crash and never "no config asset named ...".
#include <gtest/gtest.h>

#include "tests/platform/data/DataTestTypes.h"
#include "tests/support/CaseName.h"

namespace mf::test {
namespace {

struct BigNumber {
  const char* label;
  const char* file;  // one of the three files below, rewritten
  const char* text;
  std::string error;
};

// The scene uses the template and the config asset, so a load reaches both.
constexpr const char* kScene =
    R"({"entities": [{"name": "A", "components": [{"type": "Probe", "prefab": {"template": "Big"}, )"
    R"("tuning": {"asset": "Big"}}]}]})";
constexpr const char* kTemplate = R"({"name": "Big", "transform": {"position": [0, 1, 0]}})";
constexpr const char* kConfig = R"({"type": "Tuning", "costs": [1, 2], "cap": 1})";

const BigNumber kBig[] = {
    {"beyond a double in a scene", "scenes/Uses.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Probe", "speed": 1e999}]}]})",
     "scenes/Uses.json: /entities/0/components/0/speed: line 1, column 71: expected a number a double can hold "
     "(at most about 1.8e308 in size), found 1e999"},
    {"beyond a double in a template", "templates/Big.json",
     R"({"name": "Big", "transform": {"position": [0, 2e308, 0]}})",
     "templates/Big.json: /transform/position/1: line 1, column 47: expected a number a double can hold "
     "(at most about 1.8e308 in size), found 2e308"},
    {"beyond a double in a config asset", "config/Big.json", R"({"type": "Tuning", "costs": [1, -1e400], "cap": 1})",
     "config/Big.json: /costs/1: line 1, column 33: expected a number a double can hold "
     "(at most about 1.8e308 in size), found -1e400"},
    {"beyond a float", "scenes/Uses.json",
     R"({"entities": [{"name": "A", "components": [{"type": "Probe", "speed": 1e39}]}]})",
     "scenes/Uses.json: /entities/0/components/0/speed: expected a number a float holds "
     "(at most about 3.4e38 in size), found 1e+39"},
    {"beyond a float in a vector", "templates/Big.json", R"({"name": "Big", "transform": {"scale": [1, 1, -4e38]}})",
     "templates/Big.json: /transform/scale: expected an array of 3 numbers, found an array"},
    {"beyond an int", "config/Big.json", R"({"type": "Tuning", "costs": [1, 2], "cap": 18446744073709551615})",
     "config/Big.json: /cap: expected an integer from -2147483648 to 2147483647, found 18446744073709551615"},
    {"beyond an int in a list", "config/Big.json", R"({"type": "Tuning", "costs": [1, -2147483649], "cap": 1})",
     "config/Big.json: /costs/1: expected an integer from -2147483648 to 2147483647, found -2147483649"},
};

void PrintTo(const BigNumber& c, std::ostream* os) { *os << c.label; }

class BigNumberTest : public DataTest, public ::testing::WithParamInterface<BigNumber> {
 protected:
  void WriteFiles() {
    WriteBasics();
    Write("scenes/Uses.json", kScene);
    Write("templates/Big.json", kTemplate);
    Write("config/Big.json", kConfig);
    Write(GetParam().file, GetParam().text);
  }
  static bool NamesAMissingFile(const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
      if (l.find("no config asset named") != std::string::npos || l.find("no template named") != std::string::npos)
        return true;
    return false;
  }
};

TEST_P(BigNumberTest, IsADataErrorWithFileAndPath) {
  const BigNumber& c = GetParam();
  WriteFiles();
  Start();
  // First reached through the scene, as the game and `sim` do...
  EXPECT_FALSE(world().LoadSceneNow("Uses"));
  const std::vector<std::string> logged = ErrorLines();
  EXPECT_EQ(std::count(logged.begin(), logged.end(), c.error), 1) << ::testing::PrintToString(logged);
  EXPECT_FALSE(NamesAMissingFile(logged)) << ::testing::PrintToString(logged);
  EXPECT_TRUE(world().roots().empty());
  // ...then by `check`, which finds the file's own error in its cache entry.
  EXPECT_EQ(db().CheckAll(), std::vector<std::string>{c.error});

  // `check` on a fresh start meets each file first.
  Start();
  EXPECT_EQ(db().CheckAll(), std::vector<std::string>{c.error});
  EXPECT_TRUE(Events().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BigNumberTest, ::testing::ValuesIn(kBig), LabelName());

}  // namespace
}  // namespace mf::test
