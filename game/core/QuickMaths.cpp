/*
 * Shortens a count for display; only the last branch drops digits, as 12345 becomes 12.345 and
 * prints "12.3k".
 */
#include "game/core/QuickMaths.h"

#include "platform/numbers/Numbers.h"

namespace mf {

std::string QuickMaths::GetRoundedText(int amount) {
  if (amount < 1000) return Numbers::IntText(amount);
  if (amount % 1000 == 0) return Numbers::IntText(amount / 1000) + "k";
  const float thousands = float(amount) / 1000.0f;  // 32-bit on purpose: 1050 gives 1.1k
  return Numbers::FormatFixed1(thousands) + "k";
}

}  // namespace mf
