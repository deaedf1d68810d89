// The global audio volume and the queue of sounds started this frame, which the window
// front end plays and headless runs simply drop.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace mf {

struct PlayedSound {
  std::string clip;
  float volume;  // already multiplied by the global volume
};

class AudioSystem {
 public:
  static constexpr size_t kMaxPending = 64;

  AudioSystem();

  /// The global volume, 0..1 (0 silences everything).
  [[nodiscard]] float volume() const { return volume_; }
  void SetVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

  void Play(const std::string& clip, float volume);
  /// Sounds started since the last call; the front end takes them once a frame. The span
  /// holds until the next call.
  std::span<const PlayedSound> TakePlayed();
  [[nodiscard]] int totalPlayed() const { return total_; }

 private:
  float volume_ = 1;
  // Two queues that trade places at each take, their slots and clip texts reused, so a frame
  // full of throws takes nothing from the heap.
  std::vector<PlayedSound> pending_, taken_;
  size_t pendingCount_ = 0;
  int total_ = 0;
};

}  // namespace mf
