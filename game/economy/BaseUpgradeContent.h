// The widgets of one row of the base-upgrade panel: level, current and next value, the
// price button's two looks and, for the rows opened from a later stage, the stage lock.
// The panel fills them in; the row has no behaviour of its own.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace mf {

class BaseUpgradeContent : public Component {
 public:
  Ref<Entity> levelContent;         // the level caption, shown on every refresh
  Ref<Entity> levelValueContent;    // the value area, shown on every refresh
  Ref<Entity> costDisabledContent;  // the price button when unaffordable (or at the maximum)
  Ref<Entity> costEnabledContent;   // the price button when affordable
  Ref<Text> levelText;              // "Lv 3"
  Ref<Text> costText;               // the price in diamonds, or "MAX"
  Ref<Text> currentValue;
  Ref<Text> nextValue;              // hidden for good once the row is at its maximum
  Ref<Entity> lockedContent;        // the stage lock (last three rows)
  Ref<Entity> unlockedContent;
  Ref<Text> lockedText;             // "Reach Stage 5 to Unlock."
  int levelToUnlock = 0;            // stage from which the row opens (last three rows)
  Ref<Entity> arrowContent;         // the arrow between current and next value
  Ref<Entity> maxedContent;         // the badge of a row at its maximum; may be absent
};

}  // namespace mf
