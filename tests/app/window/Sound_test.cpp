#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include <SDL.h>

#include "app/window/AudioOut.h"
#include "app/window/MusicSynth.h"
#include "app/window/SoundMixer.h"
#include "app/window/SoundSynth.h"
#include "platform/log/Log.h"

namespace mf::gfx {
namespace {

constexpr int kRate = 44100;

// Largest absolute sample, so negative swings count as much as positive ones; an empty clip gives
// 0.
float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

TEST(SoundSynth, EveryClipIsShortAudibleAndWithinRange) {
  for (const char* name : {"coin", "GoldPickup", "merge", "win", "click", "tap", "hit", "summon", "upgrade", "kill", "whoosh", "", "ui/open"}) {
    SCOPED_TRACE(name);
    const std::vector<float> s = SoundSynth::Synthesise(name, kRate);
    ASSERT_FALSE(s.empty());
    EXPECT_LE(s.size(), size_t(kRate));  // at most a second
    EXPECT_GT(Peak(s), 0.5f);
    EXPECT_LE(Peak(s), 1.0f);
    // Starts from silence, so a new sound does not click.
    EXPECT_LT(std::abs(s.front()), 0.05f);
    EXPECT_EQ(SoundSynth::Synthesise(name, kRate), s);  // same name, same sound
  }
}

TEST(SoundSynth, RecipesGiveDifferentSoundsByNameWord) {
  const auto coin = SoundSynth::Synthesise("coin", kRate);
  EXPECT_EQ(SoundSynth::Synthesise("EnemyCoinDrop", kRate), coin);  // the word decides, any case
  EXPECT_NE(SoundSynth::Synthesise("merge", kRate), coin);
  EXPECT_NE(SoundSynth::Synthesise("hit", kRate), coin);
  EXPECT_NE(SoundSynth::Synthesise("alpha", kRate), SoundSynth::Synthesise("beta", kRate));
  // Each of the game's moments has its own voice.
  const char* moments[] = {"summon", "merge", "kill", "coin", "upgrade", "win", "click"};
  for (const char* a : moments)
    for (const char* b : moments)
      if (a != b) {
        EXPECT_NE(SoundSynth::Synthesise(a, kRate), SoundSynth::Synthesise(b, kRate)) << a << " " << b;
      }
  // A click is a tick, a win is a tune.
  EXPECT_LT(SoundSynth::Synthesise("click", kRate).size(), size_t(kRate / 10));
  EXPECT_GT(SoundSynth::Synthesise("win", kRate).size(), size_t(kRate / 2));
  EXPECT_TRUE(SoundSynth::Synthesise("coin", 0).empty());
}

std::shared_ptr<const std::vector<float>> Constant(float v, size_t n) {
  return std::make_shared<const std::vector<float>>(n, v);
}

TEST(SoundMixer, SumsVoicesScalesClipsAndDropsFinishedOnes) {
  SoundMixer mixer;
  // Both voices add 0.25 (0.25 × 1 and 0.5 × 0.5), hence 0.5 while they overlap.
  mixer.Add(Constant(0.25f, 4), 1.0f);
  mixer.Add(Constant(0.5f, 2), 0.5f);
  // Filled with 9 so that mixing on top of old contents instead of overwriting them would show.
  std::vector<float> out(3, 9.0f);
  mixer.Mix(out.data(), out.size());
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
  EXPECT_FLOAT_EQ(out[2], 0.25f);  // the short voice ended
  EXPECT_EQ(mixer.ActiveVoices(), 1u);
  // Three of the long clip's four samples are used up, so one is left for this call.
  mixer.Mix(out.data(), out.size());
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.0f);  // silence after the last voice, not stale samples
  EXPECT_EQ(mixer.ActiveVoices(), 0u);
}

TEST(SoundMixer, MasterVolumeClipsAndVoiceLimit) {
  SoundMixer mixer;
  mixer.SetMasterVolume(0.5f);
  mixer.Add(Constant(0.8f, 8), 1.0f);
  std::vector<float> out(1);
  mixer.Mix(out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 0.4f);
  mixer.SetMasterVolume(7.0f);  // clamped to 1
  EXPECT_FLOAT_EQ(mixer.MasterVolume(), 1.0f);
  // The first voice is still playing, so four voices of 0.8 sum to 3.2.
  for (int i = 0; i < 3; ++i) mixer.Add(Constant(0.8f, 8), 1.0f);
  mixer.Mix(out.data(), 1);
  EXPECT_FLOAT_EQ(out[0], 1.0f);  // 3.2 clipped
  for (size_t i = 0; i < SoundMixer::kMaxVoices * 2; ++i) mixer.Add(Constant(0.1f, 8), 1.0f);
  EXPECT_EQ(mixer.ActiveVoices(), SoundMixer::kMaxVoices);
  mixer.Add(nullptr, 1.0f);
  mixer.Add(Constant(0.1f, 0), 1.0f);
  EXPECT_EQ(mixer.ActiveVoices(), SoundMixer::kMaxVoices);
}

// How bright a sound is: the energy of its sample-to-sample changes against its own energy.
// Quick notes and ticks raise it; slow pads keep it low.
double Brightness(const std::vector<float>& s) {
  double change = 0, energy = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    change += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    energy += double(s[i]) * s[i];
  }
  return energy > 0 ? change / energy : 0;
}

TEST(MusicSynth, TwoSeamlessLoopsWellUnderTheEffects) {
  const std::vector<float> calm = MusicSynth::Calm(kRate), lively = MusicSynth::Lively(kRate);
  ASSERT_EQ(calm.size(), size_t(MusicSynth::kLoopSeconds * kRate));
  ASSERT_EQ(lively.size(), calm.size());  // the same place of the tune in both
  EXPECT_EQ(MusicSynth::Calm(kRate), calm);
  float effects = 0;
  for (const char* name : {"coin", "merge", "win", "click", "hit", "summon", "upgrade", "kill"})
    effects = std::max(effects, Peak(SoundSynth::Synthesise(name, kRate)));
  for (const auto* loop : {&calm, &lively}) {
    const float peak = Peak(*loop);
    EXPECT_GT(peak, 0.05f);  // audible
    EXPECT_LE(20 * std::log10(peak / effects), -10.0f);
    // The end runs into the start without a jump.
    EXPECT_LT(std::abs(loop->back() - loop->front()), 0.02f);
  }
  EXPECT_NE(calm, lively);
  EXPECT_GT(Brightness(lively), 2 * Brightness(calm)) << Brightness(lively) << " " << Brightness(calm);
  EXPECT_TRUE(MusicSynth::Calm(0).empty());
}

// The music fades over at least half a second, in and out, under the master volume too,
// and crosses to the lively variation gradually at the same place of the loop.
TEST(SoundMixer, MusicFadesInAndOutAndCrossesBetweenVariations) {
  SoundMixer mixer(1000);
  mixer.SetMusic(Constant(0.1f, 1500), Constant(0.3f, 1500));
  std::vector<float> out(250);
  const auto step = [&](size_t samples) {  // 1000 samples a second
    out.assign(samples, 0.0f);
    mixer.Mix(out.data(), samples);
    return out.back();
  };
  const float quarter = step(250);
  EXPECT_GT(quarter, 0.0f);
  EXPECT_LT(quarter, 0.05f);  // a quarter second in, still fading in
  step(1000);
  EXPECT_FLOAT_EQ(mixer.MusicGain(), 1.0f);
  EXPECT_FLOAT_EQ(step(1), 0.1f);
  const struct {
    const char* what;
    std::function<void()> act;
  } silencers[] = {
      {"sound switch", [&] { mixer.SetMusicTarget(0, false); }},
      {"focus mute", [&] { mixer.SetMasterVolume(0); }},
  };
  for (const auto& c : silencers) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_GT(step(250), 0.05f);  // not cut
    step(1000);
    EXPECT_FLOAT_EQ(mixer.MusicGain(), 0.0f);
    EXPECT_FLOAT_EQ(step(1), 0.0f);
    mixer.SetMusicTarget(1, false);
    mixer.SetMasterVolume(1);
    step(1000);
  }
  mixer.SetMusicTarget(1, true);
  const float oneSecond = step(1000);
  EXPECT_GT(oneSecond, 0.15f);
  EXPECT_LT(oneSecond, 0.25f);  // half way across
  step(1500);
  EXPECT_FLOAT_EQ(step(1), 0.3f);
  EXPECT_EQ(mixer.ActiveVoices(), 0u);  // the music is no voice: the voice limit is the effects'
}

TEST(AudioOut, PlaysOnTheDummyDeviceAndCachesClipsByName) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Log log;
  AudioOut audio(&log);
  ASSERT_TRUE(audio.HasDevice()) << (log.Lines().empty() ? "" : log.Lines().back().text);
  audio.SetVolume(0.3f);
  EXPECT_FLOAT_EQ(audio.Volume(), 0.3f);
  audio.Play("coin", 1.0f);
  audio.Play("coin", 0.5f);
  audio.Play("merge");
  EXPECT_EQ(audio.CachedClips(), 2u);
  EXPECT_GE(audio.ActiveVoices(), 1u);  // the device may already have finished a short one
  for (int i = 0; i < 2000 && !audio.MusicReady(); ++i) SDL_Delay(5);
  EXPECT_TRUE(audio.MusicReady());
}

}  // namespace
}  // namespace mf::gfx
