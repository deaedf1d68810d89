// Sums the sounds that play at once, and the background music under them, into one output
// buffer. Not thread-safe: AudioOut calls it with the audio device locked.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace mf::gfx {

class SoundMixer {
 public:
  /// Voices beyond this drop the oldest, so a burst of kills cannot pile up without end.
  static constexpr size_t kMaxVoices = 24;
  /// Seconds the music takes to fade fully in or out (the sound switch, the focus mute).
  static constexpr float kMusicFadeSeconds = 0.8f;
  /// Seconds of the cross-fade between the calm and the lively music.
  static constexpr float kVariationFadeSeconds = 2.0f;

  explicit SoundMixer(int sampleRate = 44100) : rate_(sampleRate > 0 ? sampleRate : 44100) {}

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

  /// The music's two loops, of the same length; the music starts silent and fades in toward
  /// its level. Either may be absent (no music).
  void SetMusic(std::shared_ptr<const std::vector<float>> calm, std::shared_ptr<const std::vector<float>> lively);
  /// The music's level (0..1, under the master volume too) and which variation plays; the mix
  /// moves there gradually, never in a jump.
  void SetMusicTarget(float level, bool lively);
  /// The music's gain now (level × master volume once a fade is over).
  [[nodiscard]] float MusicGain() const { return musicGain_; }
  /// How far the lively variation is mixed in now, 0..1.
  [[nodiscard]] float LivelyMix() const { return livelyMix_; }

 private:
  struct Voice {
    std::shared_ptr<const std::vector<float>> clip;
    size_t position = 0;  // samples played
    float volume = 1;
  };
  void MixMusic(float* out, size_t frames);

  std::vector<Voice> voices_;
  float master_ = 1.0f;
  int rate_;
  std::shared_ptr<const std::vector<float>> calm_, lively_;
  size_t musicPosition_ = 0;  // samples into the loop
  float musicLevel_ = 1.0f, musicGain_ = 0.0f;
  bool livelyWanted_ = false;
  float livelyMix_ = 0.0f;
};

}  // namespace mf::gfx
