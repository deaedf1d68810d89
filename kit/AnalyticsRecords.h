// The plain records of the analytics upload: the app and device facts with the session in
// progress, its games and its rewarded-ad impressions. Serialised with their field names as
// keys, in declaration order; a text that was never set goes out as null.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mf {

using OptText = std::optional<std::string>;  // absent = never set = null in the upload

/// One game (level play) of the session.
struct GameData {
  int level = 0;
  float score = 0;
  OptText status;    // "WIN" or "LOSE"; null while the game runs
  int playtime = 0;  // milliseconds of game clock
};

/// One paid rewarded-ad impression.
struct AdData {
  float revenue = 0;  // US dollars
  OptText country_code;
  OptText currency;  // never set
  OptText network_name;
  OptText ad_unit_id;
  OptText network_placement;
  OptText placement;
  OptText creative_id;
};

/// The session record: from the analytics manager's first frame (or a resume) to a pause
/// or quit.
struct SessionData {
  OptText key;  // a new GUID in its standard text form
  bool is_first = false;
  bool is_consent_flow_shown = false;
  int consent_flow_status = 0;
  int nb_start = 0;  // games started and not finished
  int nb_win = 0;
  int nb_lose = 0;
  int playtime = 0;     // milliseconds of game clock
  int time_load = 0;    // seconds of the first frames
  int time_no_ads = 0;  // seconds without a full-screen ad
  int time_ads = 0;     // seconds with a full-screen ad on screen
  int fps = 0;
  int fps_no_ads = 0;
  int fps_ads = 0;
  OptText app_tracking_status;
  OptText push_notif_status;  // never set on the desktop
  nlohmann::ordered_json attribution;  // the attribution adapter's sub-record; null when none
  OptText bundleID;
  OptText mmp;
  OptText mediation;
  OptText installerName;
  std::map<std::string, int> events;  // event counters
  std::vector<GameData> games;
  std::vector<AdData> ads_rewarded;
};

/// The app and device facts the server keys the session by.
struct AppData {
  OptText device_key;
  int device_platform = 0;  // 2 Android, 1 iOS, 0 none (the desktop)
  OptText device_advertising_id;
  OptText device_model;
  OptText device_os_version;
  int device_memory_size = 0;  // MB
  int device_processor_count = 0;
  int device_processor_frequency = 0;  // MHz
  OptText device_processor_type;
  OptText game_key;
  OptText game_version;
  OptText game_ab_testing;
  OptText sdk_version;
  std::optional<SessionData> session;  // null between sessions
};

[[nodiscard]] nlohmann::ordered_json ToJson(const GameData& g);
[[nodiscard]] nlohmann::ordered_json ToJson(const AdData& a);
[[nodiscard]] nlohmann::ordered_json ToJson(const SessionData& s);
[[nodiscard]] nlohmann::ordered_json ToJson(const AppData& a);

}  // namespace mf
