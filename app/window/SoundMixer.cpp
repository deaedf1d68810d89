/*
 * Keeps a list of playing voices, oldest first, and adds their samples into each output block. A
 * listed voice always has samples left: empty clips are refused and finished voices are erased
 * after mixing.
 */
#include "app/window/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace mf::gfx {

namespace {
// std::clamp would let NaN through, and it would then spread into the output.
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
    const size_t n = std::min(frames, s.size() - v.position);
    // Read per block, so a new master volume also reaches voices already playing.
    const float gain = v.volume * master_;
    for (size_t i = 0; i < n; ++i) out[i] += s[v.position + i] * gain;
    v.position += n;
  }
  for (size_t i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  std::erase_if(voices_, [](const Voice& v) { return v.position >= v.clip->size(); });
}

void SoundMixer::SetMasterVolume(float volume) { master_ = Clamp01(volume); }

}  // namespace mf::gfx
