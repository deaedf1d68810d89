// The social app-events SDK as the kit sees it: initialise with the app id, then report that
// the app was activated. The SDK may hide the game (its own screens) and show it again.
#pragma once

#include <functional>
#include <string_view>

namespace mf {

class AppEventsService {
 public:
  virtual ~AppEventsService() = default;

  /// Initialises the SDK with `appId`; `done(ok)` runs once on the main thread (at once when
  /// already initialised). An empty id fails.
  virtual void Initialize(std::string_view appId, std::function<void(bool ok)> done) = 0;
  /// True once Initialize succeeded.
  [[nodiscard]] virtual bool IsInitialized() const = 0;
  /// Reports that the app was activated. Refused with a warning before Initialize.
  virtual void ActivateApp() = 0;
  /// `listener(shown)` hears when the SDK hides (false) or shows (true) the game.
  virtual void SetVisibilityListener(std::function<void(bool shown)> listener) = 0;
};

}  // namespace mf
