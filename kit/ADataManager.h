// Base of the kit's stored-data managers. Kit values share the game's preference store but
// live under keys of their own: every kit key K is stored as _prefix + K + _version
// ("VELM_PLAYER_SAMPLE" becomes "VELM_PLAYER_SAMPLE1").
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "kit/BaseManager.h"

namespace mf {

class ADataManager : public BaseManager {
 public:
  static inline int _version = 1;
  static inline std::string _prefix;

  /// The store key of kit key `key`.
  [[nodiscard]] static std::string GetKey(std::string_view key);

  [[nodiscard]] static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  [[nodiscard]] static int GetInt(std::string_view key, int def = 0);
  static void SetInt(std::string_view key, int value);
  [[nodiscard]] static float GetFloat(std::string_view key, float def = 0.0f);
  static void SetFloat(std::string_view key, float value);
  [[nodiscard]] static std::string GetString(std::string_view key, std::string_view def = "");
  static void SetString(std::string_view key, std::string_view value);
  /// Stored as int 1 or 0; reads true only when the stored int is exactly 1.
  [[nodiscard]] static bool GetBool(std::string_view key, bool def = false);
  static void SetBool(std::string_view key, bool value);
  /// Stored as JSON text; a missing key (or text that is not JSON) reads as {}.
  [[nodiscard]] static nlohmann::json GetObject(std::string_view key);
  static void SetObject(std::string_view key, const nlohmann::json& value);
};

}  // namespace mf
