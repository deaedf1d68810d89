// The global audio volume and the queue of sounds started this frame, which the window
// front end plays and headless runs simply drop.
#pragma once

#include <string>
#include <vector>

namespace mf {

struct PlayedSound {
  std::string clip;
  float volume;  // already multiplied by the global volume
};

class AudioSystem {
 public:
  /// The global volume, 0..1 (0 silences everything).
  [[nodiscard]] float volume() const { return volume_; }
  void SetVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

  void Play(const std::string& clip, float volume);
  /// Sounds started since the last call; the front end takes them once a frame.
  std::vector<PlayedSound> TakePlayed();
  [[nodiscard]] int totalPlayed() const { return total_; }

 private:
  float volume_ = 1;
  std::vector<PlayedSound> pending_;
  int total_ = 0;
};

}  // namespace mf
