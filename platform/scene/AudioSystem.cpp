/*
 * Queues the sounds started between two takes, up to kMaxPending, and hands them over by swapping
 * two buffers whose slots are reused.
 */
#include "platform/scene/AudioSystem.h"

#include <memory>

#include "platform/core/Engine.h"

namespace mf {

AudioSystem::AudioSystem() {
  pending_.reserve(kMaxPending);
  taken_.reserve(kMaxPending);
}

void AudioSystem::Play(const std::string& clip, float volume) {
  ++total_;
  if (volume_ <= 0 || pendingCount_ >= kMaxPending) return;
  // Slots past pendingCount_ keep their old strings for reuse, so the vector grows only when all
  // are taken.
  if (pendingCount_ == pending_.size()) pending_.emplace_back();
  PlayedSound& s = pending_[pendingCount_++];
  s.clip.assign(clip);
  s.volume = volume * volume_;
}

std::span<const PlayedSound> AudioSystem::TakePlayed() {
  pending_.swap(taken_);
  const size_t taken = pendingCount_;
  pendingCount_ = 0;
  return {taken_.data(), taken};
}

static EngineModule kAudioModule("audio", 10, [](Engine& e) { e.Add(std::make_unique<AudioSystem>()); });

}  // namespace mf
