/*
 * Turns the upload records into JSON from the outside in: the app record embeds the session, which
 * embeds its games and ad impressions. Two helpers decide how optional texts and floats go out,
 * and the ToJson overloads use them field by field. Objects are ordered_json, which keeps
 * insertion order, so moving an assignment moves its key in the upload.
 */
#include "kit/AnalyticsRecords.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mf {
namespace {
// Both arms are spelled as JSON because a conditional needs one common type; the
// default-constructed one is null. A text that was set but is empty goes out as "", not null.
nlohmann::ordered_json Text(const OptText& t) { return t ? nlohmann::ordered_json(*t) : nlohmann::ordered_json(); }

// A float goes out as its own shortest text (0.0125, not the widened 0.012500000186264515):
// the fewest significant digits that read back as the same float, then the double nearest
// that text. The program never leaves the "C" locale, so the point is always a point.
nlohmann::ordered_json Number(float x) {
  // JSON has no NaN or infinity. A NaN would also never equal its own text in the loop below.
  if (!std::isfinite(x)) return nlohmann::ordered_json(double(x));  // null, as before
  char buf[32];
  // For 0.0125f, one digit gives 0.01 and two give 0.013, which read back as other floats; three
  // give 0.0125, and the loop stops.
  for (int digits = 1; digits <= 9; ++digits) {  // 9 digits always read back exactly
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(x));
    if (std::strtof(buf, nullptr) == x) break;
  }
  return nlohmann::ordered_json(std::strtod(buf, nullptr));
}
}  // namespace

nlohmann::ordered_json ToJson(const GameData& g) {
  nlohmann::ordered_json j;
  j["level"] = g.level;
  j["score"] = Number(g.score);
  j["status"] = Text(g.status);
  j["playtime"] = g.playtime;
  return j;
}

nlohmann::ordered_json ToJson(const AdData& a) {
  nlohmann::ordered_json j;
  j["revenue"] = Number(a.revenue);
  j["country_code"] = Text(a.country_code);
  j["currency"] = Text(a.currency);
  j["network_name"] = Text(a.network_name);
  j["ad_unit_id"] = Text(a.ad_unit_id);
  j["network_placement"] = Text(a.network_placement);
  j["placement"] = Text(a.placement);
  j["creative_id"] = Text(a.creative_id);
  return j;
}

nlohmann::ordered_json ToJson(const SessionData& s) {
  nlohmann::ordered_json j;
  j["key"] = Text(s.key);
  j["is_first"] = s.is_first;
  j["is_consent_flow_shown"] = s.is_consent_flow_shown;
  j["consent_flow_status"] = s.consent_flow_status;
  j["nb_start"] = s.nb_start;
  j["nb_win"] = s.nb_win;
  j["nb_lose"] = s.nb_lose;
  j["playtime"] = s.playtime;
  j["time_load"] = s.time_load;
  j["time_no_ads"] = s.time_no_ads;
  j["time_ads"] = s.time_ads;
  j["fps"] = s.fps;
  j["fps_no_ads"] = s.fps_no_ads;
  j["fps_ads"] = s.fps_ads;
  j["app_tracking_status"] = Text(s.app_tracking_status);
  j["push_notif_status"] = Text(s.push_notif_status);
  // Already JSON, so it is nested as it stands; untouched, it is null.
  j["attribution"] = s.attribution;
  j["bundleID"] = Text(s.bundleID);
  j["mmp"] = Text(s.mmp);
  j["mediation"] = Text(s.mediation);
  j["installerName"] = Text(s.installerName);
  // Created before the loop so that a session without events still sends an empty object;
  // otherwise the key would be absent. The two arrays below follow the same rule.
  j["events"] = nlohmann::ordered_json::object();
  for (const auto& [k, v] : s.events) j["events"][k] = v;
  j["games"] = nlohmann::ordered_json::array();
  for (const GameData& g : s.games) j["games"].push_back(ToJson(g));
  j["ads_rewarded"] = nlohmann::ordered_json::array();
  for (const AdData& a : s.ads_rewarded) j["ads_rewarded"].push_back(ToJson(a));
  return j;
}

nlohmann::ordered_json ToJson(const AppData& a) {
  nlohmann::ordered_json j;
  j["device_key"] = Text(a.device_key);
  j["device_platform"] = a.device_platform;
  j["device_advertising_id"] = Text(a.device_advertising_id);
  j["device_model"] = Text(a.device_model);
  j["device_os_version"] = Text(a.device_os_version);
  j["device_memory_size"] = a.device_memory_size;
  j["device_processor_count"] = a.device_processor_count;
  j["device_processor_frequency"] = a.device_processor_frequency;
  j["device_processor_type"] = Text(a.device_processor_type);
  j["game_key"] = Text(a.game_key);
  j["game_version"] = Text(a.game_version);
  j["game_ab_testing"] = Text(a.game_ab_testing);
  j["sdk_version"] = Text(a.sdk_version);
  // The key stays between sessions, with null as its value.
  j["session"] = a.session ? ToJson(*a.session) : nlohmann::ordered_json();
  return j;
}

}  // namespace mf
