// The kit's attribution services: started once the ad mediation SDK is up, then handed the
// milestone events. An event sent before they start waits in a queue and goes out, in
// order, when they do; only then does its sender hear that it was taken.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/BaseManager.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace mf {

class AttributionAdapter;

class MmpManager : public BaseManager {
 public:
  std::vector<Ref<AttributionAdapter>> adapters;  // designer value: the services in use

  Event<> OnMmpsInit;  // raised once, after every adapter started

  void Awake() override;

  /// Activates every adapter's entity, starts its service, raises OnMmpsInit, then sends the
  /// queued events. Only the first call does anything.
  void Init();
  /// Hands `name` to every started adapter and runs `taken` once one of them took it. Before
  /// Init the event waits (once per name); `taken` then runs at Init.
  void SendEvent(const std::string& name, std::function<void()> taken = {});
  /// The first adapter's service name in capitals, "" without adapters.
  [[nodiscard]] std::string ServiceName() const;
  /// The first adapter's session sub-record, null without adapters.
  [[nodiscard]] nlohmann::ordered_json SessionRecord() const;

  [[nodiscard]] bool initialized() const { return initialized_; }
  [[nodiscard]] size_t queued() const { return queue_.size(); }

 private:
  bool Deliver(const std::string& name);

  struct Pending {
    std::string name;
    std::function<void()> taken;
  };
  std::vector<Pending> queue_;
  bool initialized_ = false;
};

}  // namespace mf
