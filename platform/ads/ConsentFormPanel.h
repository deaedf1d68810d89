// The mediation SDK's consent form: a dimmed screen with a short notice and an "Accept"
// button. The simulator reads `accepted()` every frame and closes it.
#pragma once

#include "platform/core/Component.h"

namespace mf {

class World;

class ConsentFormPanel : public Component {
 public:
  static constexpr const char* kEntityName = "AdConsentForm";

  /// Builds the form (root "AdConsentForm", button "Dialog/Accept"); the caller destroys it.
  static ConsentFormPanel& Create(World& world);

  /// The player pressed "Accept".
  void Accept() { accepted_ = true; }
  /// True once "Accept" was pressed.
  [[nodiscard]] bool accepted() const { return accepted_; }

 private:
  bool accepted_ = false;
};

}  // namespace mf
