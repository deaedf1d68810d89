/*
 * Registers the fields of one upgrade button for reflection. There is no logic here, and the video
 * threshold is the only field marked as required.
 */
#include "game/economy/Upgrade.h"

#include "platform/core/Reflect.h"

using mf::Upgrade;
MF_TYPE(Upgrade, mf::Component) {
  t.Field("levelDisplay", &Upgrade::levelDisplay);
  t.Field("costDisplay", &Upgrade::costDisplay);
  t.Field("availableContent", &Upgrade::availableContent);
  t.Field("disabledContent", &Upgrade::disabledContent);
  t.Field("rvContent", &Upgrade::rvContent);
  t.Field("maxedContent", &Upgrade::maxedContent);
  t.Field("rvShowThreshold", &Upgrade::rvShowThreshold).Required();
  t.Field("buttonAnim", &Upgrade::buttonAnim);
}
