/*
 * Counts each play and passes the clip and volume to the engine's AudioSystem, then exposes both
 * to reflection.
 */
#include "platform/scene/AudioSource.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/scene/AudioSystem.h"

namespace mf {

void AudioSource::Play() {
  // Counted first, so plays without an AudioSystem are included.
  ++playCount_;
  if (auto* audio = Engine::Current().Find<AudioSystem>()) audio->Play(clip, volume);
}

}  // namespace mf

using mf::AudioSource;
MF_TYPE(AudioSource, mf::Component) {
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::volume);
  t.Field("playOnEnable", &AudioSource::playOnEnable);
  t.Property("playCount", [](const AudioSource& a) { return a.playCount(); });
  t.Method("Play", &AudioSource::Play);
}
