#include "platform/scene/AudioSource.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/scene/AudioSystem.h"

namespace mf {

void AudioSource::Play() {
  ++playCount_;
  if (auto* audio = Engine::Current().Find<AudioSystem>()) audio->Play(clip, volume);
}

void AudioSystem::Play(const std::string& clip, float volume) {
  ++total_;
  if (volume_ <= 0) return;
  if (pending_.size() < 64) pending_.push_back({clip, volume * volume_});
}

std::vector<PlayedSound> AudioSystem::TakePlayed() {
  std::vector<PlayedSound> out;
  out.swap(pending_);
  return out;
}

static EngineModule kAudioModule("audio", 10, [](Engine& e) { e.Add(std::make_unique<AudioSystem>()); });

}  // namespace mf

using mf::AudioSource;
MF_TYPE(AudioSource, mf::Component) {
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::volume);
  t.Field("playOnEnable", &AudioSource::playOnEnable);
  t.Property("playCount", [](const AudioSource& a) { return a.playCount(); });
  t.Method("Play", &AudioSource::Play);
}
