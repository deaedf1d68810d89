/*
 * Gives a manager its own keys in the engine's shared preference store. Every accessor sends its
 * key through GetKey, so a changed prefix or version makes earlier values read as absent, without
 * deleting them. Booleans are kept as integers and objects as JSON text.
 */
#include "kit/ADataManager.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/log/Log.h"
#include "platform/numbers/Numbers.h"
#include "platform/store/PreferenceStore.h"

namespace mf {
namespace {
PreferenceStore& Store() { return Engine::Current().store(); }
}  // namespace

std::string ADataManager::GetKey(std::string_view key) {
  // With prefix "P_", key "coins" and version 2 the stored key is "P_coins2".
  return _prefix + std::string(key) + Numbers::IntText(_version);
}

bool ADataManager::HasKey(std::string_view key) { return Store().HasKey(GetKey(key)); }
void ADataManager::DeleteKey(std::string_view key) { Store().DeleteKey(GetKey(key)); }
int ADataManager::GetInt(std::string_view key, int def) { return Store().GetInt(GetKey(key), def); }
void ADataManager::SetInt(std::string_view key, int value) { Store().SetInt(GetKey(key), value); }
float ADataManager::GetFloat(std::string_view key, float def) { return Store().GetFloat(GetKey(key), def); }
void ADataManager::SetFloat(std::string_view key, float value) { Store().SetFloat(GetKey(key), value); }
std::string ADataManager::GetString(std::string_view key, std::string_view def) {
  return Store().GetString(GetKey(key), def);
}
void ADataManager::SetString(std::string_view key, std::string_view value) { Store().SetString(GetKey(key), value); }
// Only a stored 1 reads as true; any other integer is false. The default makes the same trip
// through 1 or 0.
bool ADataManager::GetBool(std::string_view key, bool def) { return Store().GetInt(GetKey(key), def ? 1 : 0) == 1; }
void ADataManager::SetBool(std::string_view key, bool value) { Store().SetInt(GetKey(key), value ? 1 : 0); }

nlohmann::json ADataManager::GetObject(std::string_view key) {
  const std::string text = Store().GetString(GetKey(key), "{}");
  // With exceptions turned off, malformed text comes back as a discarded value instead of
  // throwing. A missing key parses as "{}", while valid JSON of another type, such as an array, is
  // returned unchanged.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    Engine::Current().log().Warning("[Kitwell] stored " + GetKey(key) + " is not JSON; reading {}");
    return nlohmann::json::object();
  }
  return j;
}

void ADataManager::SetObject(std::string_view key, const nlohmann::json& value) {
  // Writes compact JSON. The replace handler swaps invalid UTF-8 bytes for the replacement
  // character, where the default handler would throw.
  Store().SetString(GetKey(key), value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace mf

using mf::ADataManager;
MF_TYPE(ADataManager, mf::BaseManager) {}
