// AppEventsService that writes its initialisation and activations to an EventSink
// (app-events.jsonl). It has no screens of its own, so it never hides the game.
#pragma once

#include <string>

#include "platform/log/Log.h"
#include "platform/services/AppEventsService.h"
#include "platform/services/EventSink.h"

namespace mf {

class LocalAppEvents final : public AppEventsService {
 public:
  /// `sink` and `log` must outlive the service.
  LocalAppEvents(EventSink& sink, Log& log) : sink_(sink), log_(log) {}

  /// Completes at once; writes an "initialize" line the first time it succeeds.
  void Initialize(std::string_view appId, std::function<void(bool ok)> done) override;
  [[nodiscard]] bool IsInitialized() const override { return !appId_.empty(); }
  /// Writes an "activate_app" line.
  void ActivateApp() override;
  /// Kept but never called: the local service shows nothing.
  void SetVisibilityListener(std::function<void(bool shown)> listener) override;

 private:
  EventSink& sink_;
  Log& log_;
  std::string appId_;  // empty until initialised
  std::function<void(bool)> visibility_;
};

}  // namespace mf
