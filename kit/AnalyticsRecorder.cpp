/*
 * Puts this recorder in the root's analyticsManager slot on waking; without a KitRoot it registers
 * nothing.
 */
#include "kit/AnalyticsRecorder.h"

#include "kit/VelmManager.h"
#include "platform/core/Reflect.h"

namespace mf {

void AnalyticsRecorder::Awake() {
  if (VelmManager* root = KitRoot()) root->analyticsManager = this;
}

}  // namespace mf

using mf::AnalyticsRecorder;
MF_TYPE(AnalyticsRecorder, mf::BaseManager) {}
