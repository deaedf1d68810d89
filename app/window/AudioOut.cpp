/*
 * Plays synthesised clips and music through one SDL device whose callback pulls samples from a
 * shared mixer. The audio thread, the music worker and the callers all reach that mixer, so once
 * the device runs, the code outside the callback takes Impl::Lock first. The constructor opens the
 * device, sets up the mixer, and only then starts playback and the worker; the destructor undoes
 * this in reverse.
 */
#include "app/window/AudioOut.h"

#include <SDL.h>

#include <atomic>
#include <unordered_map>
#include <vector>

#include "app/window/BackgroundTask.h"
#include "app/window/MusicSynth.h"
#include "app/window/SoundMixer.h"
#include "app/window/SoundSynth.h"
#include "platform/log/Log.h"

namespace mf::gfx {

namespace {
constexpr int kSampleRate = 44100;  // Hz
constexpr Uint16 kBufferFrames = 1024;  // ~23 ms: low enough latency for taps
}  // namespace

struct AudioOut::Impl {
  Log* log = nullptr;
  bool audioStarted = false;
  SDL_AudioDeviceID device = 0;
  int rate = kSampleRate;
  SoundMixer mixer;  // touched by the audio thread: lock the device first
  BackgroundTask musicMaker;
  // Lets the destructor stop the worker between its steps. Atomic because the two threads use it
  // without the device lock.
  std::atomic<bool> closing{false};
  bool musicReady = false;  // under the device lock
  // Samples by clip name, kept until the AudioOut goes, so a repeated sound is not synthesised
  // again. The device lock does not cover this map.
  std::unordered_map<std::string, std::shared_ptr<const std::vector<float>>> clips;

  // SDL calls this with the device lock already held, so it takes none. The size comes in bytes:
  // 4096 bytes are 1024 mono floats.
  static void Callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<Impl*>(user);
    self->mixer.Mix(reinterpret_cast<float*>(stream), size_t(bytes) / sizeof(float));
  }

  // Keeps the callback out for the length of a scope. With id 0, when no device opened, it does
  // nothing, so callers need no check of their own.
  struct Lock {
    SDL_AudioDeviceID id;
    explicit Lock(SDL_AudioDeviceID d) : id(d) { if (id) SDL_LockAudioDevice(id); }
    ~Lock() { if (id) SDL_UnlockAudioDevice(id); }
  };
};

AudioOut::AudioOut(Log* log) : impl_(std::make_unique<Impl>()) {
  impl_->log = log;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (log) log->Warning(std::string("sound off: SDL audio failed to start: ") + SDL_GetError());
    return;
  }
  impl_->audioStarted = true;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferFrames;
  want.callback = &Impl::Callback;
  want.userdata = impl_.get();
  SDL_AudioSpec have{};
  // Asking for exactly this format lets SDL convert for the device; the mixer stays simple.
  impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!impl_->device) {
    if (log) log->Warning(std::string("sound off: no audio device: ") + SDL_GetError());
    return;
  }
  impl_->rate = have.freq;
  // A newly opened device is paused, so the mixer can be replaced here without the lock; the next
  // call lets the callback start.
  impl_->mixer = SoundMixer(have.freq);
  SDL_PauseAudioDevice(impl_->device, 0);
  // The worker uses a plain pointer to Impl, which holds because the destructor joins it first.
  // Both tracks are made before the lock is taken, so the long synthesis does not hold up the
  // audio thread.
  impl_->musicMaker.Start([impl = impl_.get()] {
    auto calm = std::make_shared<const std::vector<float>>(MusicSynth::Calm(impl->rate));
    if (impl->closing) return;
    auto lively = std::make_shared<const std::vector<float>>(MusicSynth::Lively(impl->rate));
    if (impl->closing) return;
    Impl::Lock lock(impl->device);
    impl->mixer.SetMusic(std::move(calm), std::move(lively));
    impl->musicReady = true;
  });
}

AudioOut::~AudioOut() {
  // The worker locks the device and writes to Impl, so it must end before the device closes, and
  // the device must close before Impl and its mixer go.
  impl_->closing = true;
  impl_->musicMaker.Join();
  if (impl_->device) SDL_CloseAudioDevice(impl_->device);
  if (impl_->audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOut::Play(const std::string& clipName, float volume) {
  if (!impl_->device) return;
  // A new name gets an empty pointer here, which marks the clip as still to be made. Synthesis
  // stays outside the lock so that a first use does not stall the sound.
  auto& clip = impl_->clips[clipName];
  if (!clip) clip = std::make_shared<const std::vector<float>>(SoundSynth::Synthesise(clipName, impl_->rate));
  Impl::Lock lock(impl_->device);
  impl_->mixer.Add(clip, volume);
}

void AudioOut::SetVolume(float volume) {
  Impl::Lock lock(impl_->device);
  impl_->mixer.SetMasterVolume(volume);
}

float AudioOut::Volume() const {
  Impl::Lock lock(impl_->device);
  return impl_->mixer.MasterVolume();
}

void AudioOut::SetMusic(float level, bool lively) {
  if (!impl_->device) return;
  Impl::Lock lock(impl_->device);
  impl_->mixer.SetMusicTarget(level, lively);
}

bool AudioOut::MusicReady() const {
  Impl::Lock lock(impl_->device);
  return impl_->musicReady;
}

float AudioOut::MusicGain() const {
  Impl::Lock lock(impl_->device);
  return impl_->mixer.MusicGain();
}

bool AudioOut::HasDevice() const { return impl_->device != 0; }

size_t AudioOut::ActiveVoices() const {
  Impl::Lock lock(impl_->device);
  return impl_->mixer.ActiveVoices();
}

size_t AudioOut::CachedClips() const { return impl_->clips.size(); }

}  // namespace mf::gfx
