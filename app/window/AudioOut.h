// The game's sound output on SDL audio: Play("coin") synthesises the clip on first use and mixes
// it with whatever else plays, over the background music (made on a worker thread at start, so
// the window opens at once). With no audio device everything still works, silently.
#pragma once

#include <memory>
#include <string>

namespace mf {
class Log;
}  // namespace mf

namespace mf::gfx {


class AudioOut {
 public:
  /// Opens the default output device; `log` (optional) must outlive this and hears why sound
  /// is off when no device opens.
  explicit AudioOut(Log* log = nullptr);
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  /// Starts the clip named `clipName` at `volume` (0..1), on top of the sounds already playing.
  void Play(const std::string& clipName, float volume = 1.0f);
  /// Global volume (0..1) applied to every sound, also those already playing.
  void SetVolume(float volume);
  [[nodiscard]] float Volume() const;
  /// The music's level (0..1: the sound switch) and variation (the lively one or the calm);
  /// it fades there, and under `SetVolume` too.
  void SetMusic(float level, bool lively);
  /// True once the music's loops are made and playing (silently while its level is 0).
  [[nodiscard]] bool MusicReady() const;
  /// The music's gain now, 0..1.
  [[nodiscard]] float MusicGain() const;
  /// True when an output device is open (the dummy driver counts).
  [[nodiscard]] bool HasDevice() const;
  /// Sounds still playing.
  [[nodiscard]] size_t ActiveVoices() const;
  /// Clips synthesised so far.
  [[nodiscard]] size_t CachedClips() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mf::gfx
