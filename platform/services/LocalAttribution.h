// AttributionService that writes its start and events to an EventSink
// (attribution-events.jsonl). The developer key is never written, only whether one was given.
#pragma once

#include "platform/log/Log.h"
#include "platform/services/AttributionService.h"
#include "platform/services/EventSink.h"

namespace mf {

class LocalAttribution final : public AttributionService {
 public:
  /// `sink` and `log` must outlive the service.
  LocalAttribution(EventSink& sink, Log& log) : sink_(sink), log_(log) {}

  /// Writes a "start" line with the app id.
  bool Start(std::string_view devKey, std::string_view appId) override;
  [[nodiscard]] bool IsStarted() const override { return started_; }
  void SendEvent(std::string_view name,
                 const nlohmann::json& params = nlohmann::json::object()) override;

 private:
  EventSink& sink_;
  Log& log_;
  bool started_ = false;
};

}  // namespace mf
