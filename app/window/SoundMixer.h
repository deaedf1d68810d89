// Sums the sounds that play at once into one output buffer. Not thread-safe: AudioOut calls it
// with the audio device locked.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace mf::gfx {

class SoundMixer {
 public:
  /// Voices beyond this drop the oldest, so a burst of kills cannot pile up without end.
  static constexpr size_t kMaxVoices = 24;

  /// Starts `clip` (mono samples, shared with the clip cache) at `volume` (0..1).
  void Add(std::shared_ptr<const std::vector<float>> clip, float volume);
  /// Writes the next `frames` mono samples into `out` (overwriting it), clipped to −1..1, and
  /// drops voices that have finished.
  void Mix(float* out, size_t frames);
  /// Scales everything that plays (0..1).
  void SetMasterVolume(float volume);
  [[nodiscard]] float MasterVolume() const { return master_; }
  /// Voices still playing.
  [[nodiscard]] size_t ActiveVoices() const { return voices_.size(); }

 private:
  struct Voice {
    std::shared_ptr<const std::vector<float>> clip;
    size_t position = 0;  // samples played
    float volume = 1;
  };
  std::vector<Voice> voices_;
  float master_ = 1.0f;
};

}  // namespace mf::gfx
