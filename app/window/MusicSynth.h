// The background music, made at start like the sound effects: one loop in a calm theme and a
// livelier variation of it, of the same length and tempo, so the player can cross from one to
// the other at the same place of the tune. Far quieter than the effects, which carry the game.
#pragma once

#include <vector>

namespace mf::gfx {

class MusicSynth {
 public:
  /// Peak of a loop, −14 dB under the effects' peak (0.8), so the music stays underneath.
  static constexpr float kPeak = 0.16f;
  /// Seconds of one loop (both variations).
  static constexpr float kLoopSeconds = 16.0f;

  /// The calm theme, mono samples at `sampleRate` Hz; it loops without a seam.
  [[nodiscard]] static std::vector<float> Calm(int sampleRate);
  /// The livelier variation: the same chords with a pulsing bass, a running arpeggio and ticks.
  [[nodiscard]] static std::vector<float> Lively(int sampleRate);
};

}  // namespace mf::gfx
