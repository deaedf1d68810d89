// The player's A/B test sample: drawn once per install among the control group and the
// configured samples with equal shares, stored, and from then on only read. The game asks
// only whether the player is in "UpgradeTier".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/BaseManager.h"

namespace mf {

class VelmConfig;

class ABTestingManager : public BaseManager {
 public:
  static constexpr const char* PLAYER_SAMPLE = "VELM_PLAYER_SAMPLE";

  void Awake() override;
  void Start() override;

  /// True when the player's sample is `name` in the running test version; the first answer
  /// for each name is kept for the life of this component.
  [[nodiscard]] bool IsPlayerSample(const std::string& name);
  /// True when the player's sample starts with "<ABVersion>-" and contains `name`.
  [[nodiscard]] bool IsPlayerSampleContains(std::string_view name);
  /// The player's full sample text ("" when in none); draws it on the first call of an install.
  [[nodiscard]] std::string GetPlayerSample();

  /// `s` trimmed; unless `allVersion`, prefixed with the test version and "-".
  [[nodiscard]] std::string ConvertSample(std::string_view s, bool allVersion = false) const;
  /// "control" then each configured sample, converted; empty without configured samples.
  [[nodiscard]] std::vector<std::string> GetABSamples() const;
  /// The share of each sample: 1 / number of samples (32-bit float).
  [[nodiscard]] float GetABPercent() const;
  /// Draws and stores the sample when none is stored yet, with a uniform r in [0, 1]; a
  /// stored sample takes no random number.
  void GenerateSample();
  /// The same with a given r, for tests: the first i with r < percent * (i + 1) wins.
  void GenerateSample(float r);
  /// Stores `sample`, or deletes the key for none.
  static void SetSample(const std::optional<std::string>& sample);

 private:
  [[nodiscard]] const VelmConfig* Config() const;

  std::map<std::string, bool> _results;
  std::optional<std::string> _sample;  // unset until first asked
};

}  // namespace mf
