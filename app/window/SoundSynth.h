// The game's sounds, made from their clip names instead of sound files: coins chime, merges
// sweep up, wins play an arpeggio, clicks tick, hits thump; any other name gets a short tone
// picked from a hash of the name, so each clip keeps its own voice from run to run.
#pragma once

#include <string_view>
#include <vector>

namespace mf::gfx {

class SoundSynth {
 public:
  /// Mono samples in −1..1 at `sampleRate` Hz for `clipName`; the same name always gives the
  /// same samples. At most about a second long.
  [[nodiscard]] static std::vector<float> Synthesise(std::string_view clipName, int sampleRate);
};

}  // namespace mf::gfx
