/*
 * Taps count even when no rumble hook is set.
 */
#include "platform/services/LocalHaptics.h"

namespace mf {

void LocalHaptics::LightImpact() {
  if (!enabled_) return;
  ++count_;
  if (rumble_) rumble_(kLightStrength, kLightMs);
}

}  // namespace mf
