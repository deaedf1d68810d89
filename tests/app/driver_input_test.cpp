// What the driver makes of awkward input: numbers beyond what the game can hold, NUL bytes,
// and the lines that get no answer, in `drive` and in `sim --script` alike.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/app/DriverTestScene.h"

namespace mf::test {
namespace {

struct ValueCase {
  std::string line;
  std::string errorPart;  // empty: the line is accepted
};

TEST_F(DriverTest, ValuesOutOfRangeGetErrorAnswersAndStoreNothing) {
  auto setpref = [](const std::string& type, const std::string& value) {
    return R"({"op": "setpref", "key": "K_)" + type + R"(", "type": ")" + type + R"(", "value": )" + value + "}";
  };
  const ValueCase cases[] = {
      {setpref("int", "18446744073709551615"), "whole number from -2147483648 to 2147483647"},
      {setpref("int", "2147483648"), "whole number from -2147483648 to 2147483647"},
      {setpref("int", "-2147483649"), "whole number from -2147483648 to 2147483647"},
      {setpref("int", "1.5"), "whole number"},
      {setpref("int", "1e999"), "malformed line"},
      {setpref("float", "1e39"), "out of the float range"},
      {setpref("float", "-1e300"), "out of the float range"},
      {setpref("float", "-1e999"), "malformed line"},
      {R"({"op": "pointer", "phase": "down", "x": 1e39, "y": 0})", "out of the float range"},
      {R"({"op": "frames", "n": 18446744073709551615})", "whole number from 0 to 10000000"},
      {R"({"op": "frames", "n": 10000001})", "whole number from 0 to 10000000"},
      {R"({"op": "log", "since": -1})", "whole number from 0"},
      // The JSON reader would stop at the NUL and carry out what came before it.
      {setpref("int", "5") + std::string(1, '\0') + "junk", "NUL"},
      {std::string(R"({"op": "frames", "n": 1})") + '\0', "NUL"},
  };
  for (const ValueCase& c : cases) {
    json a = driver_->Ask(c.line);
    ASSERT_TRUE(a.is_object()) << c.line;
    EXPECT_EQ(a["ok"], false) << c.line;
    EXPECT_NE(a.value("error", "").find(c.errorPart), std::string::npos) << c.line << " -> " << a.dump();
  }
  for (const char* type : {"int", "float"})
    EXPECT_EQ(Ok({{"op", "pref"}, {"key", std::string("K_") + type}, {"type", type}})["exists"], false) << type;
  EXPECT_EQ(Ok({{"op", "state"}})["frame"], 0) << "a refused frames command ran frames";

  // The edges themselves are values.
  const ValueCase fine[] = {
      {setpref("int", "2147483647"), ""},
      {setpref("int", "-2147483648"), ""},
      {setpref("int", "7.0"), ""},
      {setpref("float", "3.4e38"), ""},
      {setpref("float", "-3.4e38"), ""},
  };
  for (const ValueCase& c : fine) EXPECT_EQ(driver_->Ask(c.line).value("ok", false), true) << c.line;
  EXPECT_EQ(Ok({{"op", "pref"}, {"key", "K_int"}, {"type", "int"}})["value"], 7);
  EXPECT_FLOAT_EQ(Ok({{"op", "pref"}, {"key", "K_float"}, {"type", "float"}})["value"].get<float>(), -3.4e38f);
}

// Lines that get no answer; every other line gets exactly one.
const std::vector<std::string>& SilentLines() {
  static const std::vector<std::string> lines = {"", "   ", "\t", "\r", " \t\r", "# a comment", "   # indented",
                                                 "#{\"op\": \"frames\", \"n\": 9}"};
  return lines;
}

TEST_F(DriverTest, BlankAndCommentLinesGetNoAnswer) {
  for (const std::string& line : SilentLines()) driver_->Send(line);
  // The next answer is this command's: none of the lines above was answered or ran.
  json a = driver_->Ask(std::string(R"(  {"op": "state"}  )"));
  EXPECT_EQ(a.value("ok", false), true) << a.dump();
  EXPECT_EQ(a["frame"], 0);
  // A line that is neither is answered, whatever it holds.
  EXPECT_EQ(driver_->Ask(std::string(" x # not a comment")).value("ok", true), false);
  EXPECT_EQ(driver_->Ask(std::string(1, '\0')).value("ok", true), false);
}

TEST(SimScript, SkipsTheSameLinesAsTheDriver) {
  char tmpl[] = "/tmp/mf-script-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  {
    std::ofstream script(dir / "script", std::ios::binary);
    for (const std::string& line : SilentLines()) script << line << "\n";
    script << R"({"op": "frames", "n": 2})" << "\r\n";  // a file written on another system
    script << R"(  {"op": "state"})" << "\n";
  }
  auto [status, text] = RunProgram("sim --frames 0 --scene DriverTest --assets " + DriverTestAssets() + " --data-dir " +
                                        (dir / "data").string() + " --script " + (dir / "script").string(),
                                    "", "2>/dev/null");
  EXPECT_EQ(status, 0);
  std::vector<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) out.push_back(line);
  ASSERT_EQ(out.size(), 3u) << ::testing::PrintToString(out);  // two answers and the summary
  EXPECT_EQ(json::parse(out[0])["frame"], 2);
  EXPECT_EQ(json::parse(out[1])["frame"], 2);
  EXPECT_NE(out[2].find("script_errors=0"), std::string::npos) << out[2];
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mf::test
