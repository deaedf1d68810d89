#include "game/economy/BaseUpgradeContent.h"

#include "platform/core/Reflect.h"

using mf::BaseUpgradeContent;
MF_TYPE(BaseUpgradeContent, mf::Component) {
  t.Field("levelContent", &BaseUpgradeContent::levelContent);
  t.Field("levelValueContent", &BaseUpgradeContent::levelValueContent);
  t.Field("costDisabledContent", &BaseUpgradeContent::costDisabledContent);
  t.Field("costEnabledContent", &BaseUpgradeContent::costEnabledContent);
  t.Field("levelText", &BaseUpgradeContent::levelText);
  t.Field("costText", &BaseUpgradeContent::costText);
  t.Field("currentValue", &BaseUpgradeContent::currentValue);
  t.Field("nextValue", &BaseUpgradeContent::nextValue);
  t.Field("lockedContent", &BaseUpgradeContent::lockedContent);
  t.Field("unlockedContent", &BaseUpgradeContent::unlockedContent);
  t.Field("lockedText", &BaseUpgradeContent::lockedText);
  t.Field("levelToUnlock", &BaseUpgradeContent::levelToUnlock);
  t.Field("arrowContent", &BaseUpgradeContent::arrowContent);
  t.Field("maxedContent", &BaseUpgradeContent::maxedContent);
}
