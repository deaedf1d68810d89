// Short number text of the gold and stage counters.
#include <gtest/gtest.h>

#include "game/core/QuickMaths.h"

namespace mf {
namespace {

TEST(QuickMathsTest, ShortTextOfTheWholeTable) {
  const std::pair<int, const char*> table[] = {
      {0, "0"},           {999, "999"},         {-1500, "-1500"},       {1000, "1k"},
      {1001, "1.0k"},     {1050, "1.1k"},       {1500, "1.5k"},         {1999, "2.0k"},
      {2000, "2k"},       {12345, "12.3k"},     {999999, "1000.0k"},    {1000000, "1000k"},
      {1234567, "1234.6k"},
      // Beyond the table: the extremes of the int range.
      {-2147483647 - 1, "-2147483648"},         {2147483647, "2147484.0k"},
  };
  for (const auto& [amount, text] : table) EXPECT_EQ(QuickMaths::GetRoundedText(amount), text) << amount;
}

}  // namespace
}  // namespace mf
