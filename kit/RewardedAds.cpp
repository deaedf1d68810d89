/*
 * Hands the rewarded ad service to the kit root when KitRoot() finds one.
 */
#include "kit/RewardedAds.h"

#include "kit/VelmManager.h"
#include "platform/core/Reflect.h"

namespace mf {

void RewardedAds::Awake() {
  if (VelmManager* root = KitRoot()) root->adsManager = this;
}

}  // namespace mf

using mf::RewardedAds;
MF_TYPE(RewardedAds, mf::BaseManager) {}
