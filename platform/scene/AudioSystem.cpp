/*
 * Queues started sounds, scaled by the global volume, until TakePlayed empties the queue.
 */
#include "platform/scene/AudioSystem.h"

#include <memory>

#include "platform/core/Engine.h"

namespace mf {

void AudioSystem::Play(const std::string& clip, float volume) {
  ++total_;
  if (volume_ <= 0) return;
  // Past 64 waiting sounds, new ones are dropped but still counted in total_.
  if (pending_.size() < 64) pending_.push_back({clip, volume * volume_});
}

std::vector<PlayedSound> AudioSystem::TakePlayed() {
  std::vector<PlayedSound> out;
  out.swap(pending_);
  return out;
}

static EngineModule kAudioModule("audio", 10, [](Engine& e) { e.Add(std::make_unique<AudioSystem>()); });

}  // namespace mf
