// Draws a language's flag inside the element it sits on: one child image per stripe and two
// for a cross, all let touches through to the button below.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

struct LanguageFlag;

class FlagView : public Component {
 public:
  /// Replaces the drawn flag by `flag`; null leaves the element blank.
  void Show(const LanguageFlag* flag);
  /// The parts drawn now ("Stripe0", ..., "CrossH", "CrossV").
  [[nodiscard]] const std::vector<Ref<Entity>>& parts() const { return parts_; }

 private:
  std::vector<Ref<Entity>> parts_;
};

}  // namespace mf
