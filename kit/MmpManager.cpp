/*
 * Passes milestone events to the attribution adapters, in two phases split by Init. Before it,
 * SendEvent only queues; Init starts the adapters and empties the queue through Deliver, and from
 * then on events go straight there.
 */
#include "kit/MmpManager.h"

#include <algorithm>
#include <cctype>

#include "kit/AttributionAdapter.h"
#include "kit/VelmManager.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflect.h"

namespace mf {

void MmpManager::Awake() {
  if (VelmManager* root = KitRoot()) root->mmpManager = this;
}

void MmpManager::Init() {
  if (initialized_) return;
  // Set first, so a nested Init returns at once and an event sent from an OnMmpsInit handler is
  // delivered directly, ahead of the queued ones.
  initialized_ = true;
  for (auto& a : adapters) {
    if (!a) continue;
    a->entity().SetActive(true);
    a->StartService();
  }
  OnMmpsInit.Raise();
  std::vector<Pending> waiting;
  waiting.swap(queue_);
  // An event that no adapter takes is dropped here, and its `taken` never runs.
  for (Pending& p : waiting) {
    if (Deliver(p.name) && p.taken) p.taken();
  }
}

bool MmpManager::Deliver(const std::string& name) {
  bool taken = false;
  // No early exit: the remaining adapters get the event even after one took it.
  for (auto& a : adapters)
    if (a && a->SendEvent(name)) taken = true;
  return taken;
}

void MmpManager::SendEvent(const std::string& name, std::function<void()> taken) {
  if (!initialized_) {
    // For a repeated name the first sender's callback stays and the later one is discarded.
    const bool known = std::any_of(queue_.begin(), queue_.end(), [&](const Pending& p) { return p.name == name; });
    if (!known) queue_.push_back({name, std::move(taken)});
    return;
  }
  if (Deliver(name) && taken) taken();
}

std::string MmpManager::ServiceName() const {
  for (const auto& a : adapters) {
    if (!a) continue;
    std::string s = a->serviceName;
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  return "";
}

nlohmann::ordered_json MmpManager::SessionRecord() const {
  for (const auto& a : adapters)
    if (a) return a->SessionRecord();
  return nullptr;
}

}  // namespace mf

using mf::MmpManager;
MF_TYPE(MmpManager, mf::BaseManager) {
  t.Field("adapters", &MmpManager::adapters);
  t.Property("initialized", [](const MmpManager& m) { return m.initialized(); });
  t.Method("Init", &MmpManager::Init);
}
