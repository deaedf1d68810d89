/*
 * The stored app id doubles as the initialised flag. The first non-empty id stays: later calls
 * report success without a new line, whatever id they pass. Activations before that are dropped
 * with a warning.
 */
#include "platform/services/LocalAppEvents.h"

namespace mf {

void LocalAppEvents::Initialize(std::string_view appId, std::function<void(bool ok)> done) {
  if (appId_.empty()) {
    if (appId.empty()) {
      log_.Warning("[AppEvents] initialise refused: empty app id");
      if (done) done(false);
      return;
    }
    appId_ = appId;
    sink_.Write("initialize", {{"appId", appId_}});
  }
  if (done) done(true);
}

void LocalAppEvents::ActivateApp() {
  if (appId_.empty()) {
    log_.Warning("[AppEvents] activate_app before initialise; dropped");
    return;
  }
  sink_.Write("activate_app");
}

void LocalAppEvents::SetVisibilityListener(std::function<void(bool shown)> listener) {
  visibility_ = std::move(listener);
}

}  // namespace mf
