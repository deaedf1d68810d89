/*
 * Assigns the player to a test sample and answers questions about it. The first question draws a
 * sample if the store has none, reads it back and keeps it in memory, so later questions touch
 * neither the store nor the random stream. The stored text carries the test version it was drawn
 * under, and the comparisons use the current one.
 */
#include "kit/ABTestingManager.h"

#include "kit/ADataManager.h"
#include "kit/VelmConfig.h"
#include "kit/VelmManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/log/Log.h"
#include "platform/numbers/Random.h"

namespace mf {
namespace {
// The result is a view into the argument and lives only as long as that text; blank input gives an
// empty view.
std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(kSpace);
  return s.substr(b, e - b + 1);
}
}  // namespace

void ABTestingManager::Awake() {
  if (VelmManager* root = KitRoot()) root->abTestingManager = this;
}

void ABTestingManager::Start() {
  if (!KitRoot()) return;
  const VelmConfig* c = Config();
  // Building this message calls GetPlayerSample, so with the debug flag on the sample may be drawn
  // and stored already here.
  if (c && c->ABDebugLog) Engine::Current().log().Info("[AB Testing] : " + GetPlayerSample());
}

const VelmConfig* ABTestingManager::Config() const {
  VelmManager* root = VelmManager::instance.get();
  return root ? root->velmConfig.get() : nullptr;
}

// With ABVersion 2, " control " becomes "2-control"; without a config the version counts as 0.
std::string ABTestingManager::ConvertSample(std::string_view s, bool allVersion) const {
  const std::string trimmed(Trim(s));
  if (allVersion) return trimmed;
  const VelmConfig* c = Config();
  return std::to_string(c ? c->ABVersion : 0u) + "-" + trimmed;
}

std::vector<std::string> ABTestingManager::GetABSamples() const {
  std::vector<std::string> out;
  const VelmConfig* c = Config();
  if (!c || c->ABSamples.empty()) return out;
  out.push_back(ConvertSample("control"));
  for (const std::string& s : c->ABSamples) out.push_back(ConvertSample(s));
  return out;
}

float ABTestingManager::GetABPercent() const { return 1.0f / float(GetABSamples().size()); }

void ABTestingManager::GenerateSample() {
  // A returning player takes no number: the seeded stream stays the same for everyone else.
  if (ADataManager::HasKey(PLAYER_SAMPLE)) return;
  GenerateSample(Engine::Current().random().Value());
}

void ABTestingManager::GenerateSample(float r) {
  if (ADataManager::HasKey(PLAYER_SAMPLE)) return;  // drawn once per install
  const std::vector<std::string> samples = GetABSamples();
  std::string picked;
  if (!samples.empty()) {
    // Two configured samples plus control give shares of 1/3: r = 0.5 is not below 0.333 but is
    // below 0.667, so index 1, the first configured sample, is picked.
    const float percent = 1.0f / float(samples.size());  // GetABPercent of this list
    for (size_t i = 0; i < samples.size(); ++i)
      if (r < percent * float(i + 1)) {
        picked = samples[i];
        break;
      }
  }
  SetSample(picked);
}

// Only the store changes; a sample or answer this component has already cached stays as it was.
void ABTestingManager::SetSample(const std::optional<std::string>& sample) {
  if (sample) ADataManager::SetString(PLAYER_SAMPLE, *sample);
  else ADataManager::DeleteKey(PLAYER_SAMPLE);
}

std::string ABTestingManager::GetPlayerSample() {
  if (_sample) return *_sample;
  GenerateSample();
  _sample = ADataManager::GetString(PLAYER_SAMPLE, "");
  const VelmConfig* c = Config();
  // The override comes after the draw, so the store still holds the player's own sample once the
  // forced one is removed.
  if (Engine::Current().config().testBuild && c && !c->ABForcedSample.empty())
    _sample = ConvertSample(c->ABForcedSample);  // not stored
  return *_sample;
}

bool ABTestingManager::IsPlayerSample(const std::string& name) {
  auto it = _results.find(name);
  // The whole text is compared: a stored "1-control" is not "control" under version 2, and the
  // existing key prevents a new draw.
  if (it == _results.end()) it = _results.emplace(name, GetPlayerSample() == ConvertSample(name)).first;
  return it->second;
}

bool ABTestingManager::IsPlayerSampleContains(std::string_view name) {
  const std::string sample = GetPlayerSample();
  // The dash keeps version 1 from matching a sample stored under version 11.
  const std::string head = ConvertSample("");  // the version and its "-"
  return sample.starts_with(head) && sample.find(name) != std::string::npos;
}

}  // namespace mf

using mf::ABTestingManager;
MF_TYPE(ABTestingManager, mf::BaseManager) {
  t.Property("PlayerSample", [](const ABTestingManager& m) {
    // The cast is needed because the getter fills the cache, so merely reading this property can
    // draw and store the sample.
    return const_cast<ABTestingManager&>(m).GetPlayerSample();
  });
}
