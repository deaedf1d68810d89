// Short number text of the gold and stage counters: thousands and more in "k".
#pragma once

#include <string>

namespace mf {

class QuickMaths final {
 public:
  QuickMaths() = delete;
  /// Below 1000 (negatives included): plain decimal; exact thousands: "12k"; else one
  /// decimal of amount/1000 in 32-bit float, "1.1k" for 1050. No unit above "k".
  [[nodiscard]] static std::string GetRoundedText(int amount);
};

}  // namespace mf
