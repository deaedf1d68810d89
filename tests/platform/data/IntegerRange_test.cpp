// Integers beyond what a field holds are refused, also those too large for a signed 64-bit
// number (which would otherwise wrap to a small negative one) and those that would truncate
// onto a listed enum value.
#include <gtest/gtest.h>

#include "tests/platform/data/DataTestTypes.h"

namespace mf::test {
namespace {

struct OutOfRange {
  const char* field;  // of Probe, with the JSON around the value
  const char* value;
  const char* path;   // JSON pointer of the error
};

const OutOfRange kOutOfRange[] = {
    {"count", "18446744073709551615", "/count"},
    {"count", "9223372036854775808", "/count"},
    {"count", "2147483648", "/count"},
    {"count", "-2147483649", "/count"},
    {"ids", "[1, 18446744073709551615]", "/ids/1"},
    {"mood", "4294967297", "/mood"},
    {"mood", "18446744073709551617", "/mood"},
};

class IntegerRangeTest : public DataTest, public ::testing::WithParamInterface<OutOfRange> {};

TEST_P(IntegerRangeTest, IsRefusedAtItsPath) {
  const OutOfRange& c = GetParam();
  WriteBasics();
  Write("scenes/Bad.json", std::string(R"({"entities": [{"name": "A", "components": [{"type": "Probe", ")") + c.field +
                               "\": " + c.value + "}]}]}");
  Start();
  const auto errors = db().CheckAll();
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_EQ(errors[0].rfind(std::string("scenes/Bad.json: /entities/0/components/0") + c.path + ": expected", 0), 0u)
      << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Values, IntegerRangeTest, ::testing::ValuesIn(kOutOfRange), [](const auto& info) {
  return std::string(info.param.field) + "_" + std::to_string(info.index);
});

}  // namespace
}  // namespace mf::test
