/*
 * Adds playing clips and looping music into one mono buffer. Add appends a voice; each Mix then
 * clears the buffer, sums the voices, lays the music under them, clamps the total and only then
 * removes finished voices. A new master volume reaches the voices on the next Mix, but the music
 * glides to it as part of its target gain.
 */
#include "app/window/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace mf::gfx {

namespace {
// std::clamp would let NaN through, and one NaN gain would spoil the whole sum.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void SoundMixer::Add(std::shared_ptr<const std::vector<float>> clip, float volume) {
  if (!clip || clip->empty()) return;
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({std::move(clip), 0, Clamp01(volume)});
}

void SoundMixer::Mix(float* out, size_t frames) {
  std::fill(out, out + frames, 0.0f);
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.clip;
    // Cannot wrap below zero: Add refuses empty clips and the erase below drops finished ones, so
    // position is under the clip's size here.
    const size_t n = std::min(frames, s.size() - v.position);
    const float gain = v.volume * master_;
    for (size_t i = 0; i < n; ++i) out[i] += s[v.position + i] * gain;
    v.position += n;
  }
  MixMusic(out, frames);
  for (size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  std::erase_if(voices_, [](const Voice& v) { return v.position >= v.clip->size(); });
}

void SoundMixer::SetMasterVolume(float volume) { master_ = Clamp01(volume); }

void SoundMixer::SetMusic(std::shared_ptr<const std::vector<float>> calm, std::shared_ptr<const std::vector<float>> lively) {
  calm_ = calm && !calm->empty() ? std::move(calm) : nullptr;
  lively_ = lively && !lively->empty() ? std::move(lively) : nullptr;
  musicPosition_ = 0;
  musicGain_ = 0;
}

void SoundMixer::SetMusicTarget(float level, bool lively) {
  musicLevel_ = Clamp01(level);
  livelyWanted_ = lively;
}

// The level and the variation glide sample by sample, so no switch is heard as a cut.
void SoundMixer::MixMusic(float* out, size_t frames) {
  const std::vector<float>* calm = calm_ ? calm_.get() : lively_.get();
  const std::vector<float>* lively = lively_ ? lively_.get() : calm;
  if (!calm) return;
  const float target = musicLevel_ * master_;
  // Once fully silent, the loop position and the variation stand still, so the music later resumes
  // where it stopped.
  if (target == 0 && musicGain_ == 0) return;
  const float gainStep = 1.0f / (kMusicFadeSeconds * float(rate_));
  const float mixStep = 1.0f / (kVariationFadeSeconds * float(rate_));
  const float mixTarget = livelyWanted_ ? 1.0f : 0.0f;
  const size_t n = std::min(calm->size(), lively->size());
  for (size_t i = 0; i < frames; ++i) {
    // min and max land exactly on the target, so a fade-out reaches the 0 tested above. At 44100
    // Hz a full fade takes about 35280 samples.
    musicGain_ = musicGain_ < target ? std::min(target, musicGain_ + gainStep) : std::max(target, musicGain_ - gainStep);
    livelyMix_ = livelyMix_ < mixTarget ? std::min(mixTarget, livelyMix_ + mixStep) : std::max(mixTarget, livelyMix_ - mixStep);
    if (musicPosition_ >= n) musicPosition_ = 0;
    const float a = (*calm)[musicPosition_], b = (*lively)[musicPosition_];
    out[i] += musicGain_ * (a + (b - a) * livelyMix_);
    ++musicPosition_;
  }
}

}  // namespace mf::gfx
