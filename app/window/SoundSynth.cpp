/*
 * Turns a clip name into samples by layering simple oscillator notes and filtered noise.
 * Synthesise lowercases the name, and the first word found in it picks a recipe. Note and Noise
 * add their layers into one buffer that grows as needed, and Normalise then scales the finished
 * mix to a common peak. The only variation comes from a hash of the name, so there is no state
 * between calls.
 */
#include "app/window/SoundSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace mf::gfx {

namespace {

constexpr float kTau = 6.2831853f;
constexpr float kPeak = 0.8f;  // headroom left for several sounds at once

uint32_t Fnv1a(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// The order matters: unknown names cast a hash modulo 3 to this type, so moving a value changes
// their sound.
enum class Wave { Sine, Triangle, Square };

float Osc(Wave w, float phase) {  // phase in turns
  // Drops the whole turns, leaving 0 up to 1. The triangle then starts at 1, falls to -1 at half a
  // turn and climbs back.
  const float f = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(kTau * f);
    case Wave::Triangle: return 4.0f * std::abs(f - 0.5f) - 1.0f;
    case Wave::Square: return f < 0.5f ? 0.6f : -0.6f;
  }
  return 0;
}

// Adds one note to `out`: starts at `start` s, lasts `length` s, pitch glides from f0 to f1 Hz.
void Note(std::vector<float>& out, int rate, float start, float length, float f0, float f1, Wave w,
          float gain, float decay) {
  const size_t first = size_t(start * rate);
  const size_t count = size_t(length * rate);
  // Only ever grows, so notes may overlap and come in any order. At 44100 Hz a start of 0.05 s
  // begins at sample 2205.
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  float phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const float t = float(i) / float(rate);
    const float k = float(i) / float(count);
    // Summing small phase steps keeps the wave continuous while the pitch glides.
    phase += (f0 + (f1 - f0) * k) / float(rate);
    const float attack = std::min(1.0f, t / 0.004f);  // no click at the start
    // (1 - k) * length is the time left in seconds, so the last 10 ms fade to silence; a 35 ms
    // click starts fading at 25 ms.
    const float release = std::min(1.0f, (1.0f - k) * length / 0.01f);
    out[first + i] += Osc(w, phase) * gain * attack * release * std::exp(-decay * t);
  }
}

void Noise(std::vector<float>& out, int rate, float length, float gain, float decay, uint32_t seed) {
  const size_t count = size_t(length * rate);
  if (out.size() < count) out.resize(count, 0.0f);
  uint32_t x = seed | 1u;
  float low = 0;
  for (size_t i = 0; i < count; ++i) {
    x = x * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly and map to -1 up to 1.
    const float white = float(x >> 8) / float(1u << 24) * 2.0f - 1.0f;
    low += (white - low) * 0.3f;  // soften the hiss
    const float t = float(i) / float(rate);
    const float attack = std::min(1.0f, t / 0.004f);  // no click at the start
    out[i] += low * gain * attack * std::exp(-decay * t) * std::min(1.0f, (1.0f - float(i) / count) * 50.0f);
  }
}

void Normalise(std::vector<float>& s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  // An empty or silent buffer has no peak to divide by.
  if (peak <= 0) return;
  for (float& v : s) v *= kPeak / peak;
}

bool Has(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

}  // namespace

std::vector<float> SoundSynth::Synthesise(std::string_view clipName, int sampleRate) {
  std::vector<float> s;
  if (sampleRate <= 0) return s;
  std::string name(clipName);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  const int r = sampleRate;
  // The order of these tests decides names that hold several words: "window_click" gets the win
  // sound, because "win" is looked for before "click".
  if (Has(name, "summon")) {  // a rising shimmer: something appears
    Note(s, r, 0.0f, 0.22f, 440, 880, Wave::Triangle, 0.7f, 5);
    Note(s, r, 0.05f, 0.2f, 1320, 1760, Wave::Sine, 0.3f, 8);
  } else if (Has(name, "upgrade")) {  // three quick steps up
    const float notes[] = {587.33f, 739.99f, 880.0f};
    for (int i = 0; i < 3; ++i) Note(s, r, 0.06f * i, 0.09f, notes[i], notes[i], Wave::Square, 0.45f, 10);
  } else if (Has(name, "kill")) {  // a soft pop falling away
    Noise(s, r, 0.08f, 0.5f, 40, Fnv1a(name));
    Note(s, r, 0.0f, 0.16f, 520, 160, Wave::Triangle, 0.8f, 14);
  } else if (Has(name, "coin") || Has(name, "gold")) {
    Note(s, r, 0.00f, 0.07f, 988, 988, Wave::Square, 0.5f, 8);
    Note(s, r, 0.06f, 0.22f, 1319, 1319, Wave::Square, 0.5f, 12);
  } else if (Has(name, "merge")) {
    Note(s, r, 0.0f, 0.32f, 300, 900, Wave::Sine, 0.8f, 4);
    Note(s, r, 0.0f, 0.32f, 600, 1800, Wave::Triangle, 0.25f, 6);
  } else if (Has(name, "win")) {
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    // The last note starts at 0.33 s and rings for 0.5 s, so the clip lasts 0.83 s.
    for (int i = 0; i < 4; ++i)
      Note(s, r, 0.11f * i, i == 3 ? 0.5f : 0.14f, notes[i], notes[i], Wave::Triangle, 0.6f, i == 3 ? 3 : 6);
  } else if (Has(name, "click") || Has(name, "tap")) {
    Note(s, r, 0.0f, 0.035f, 1500, 1100, Wave::Square, 0.6f, 90);
  } else if (Has(name, "hit")) {
    Noise(s, r, 0.14f, 0.8f, 25, Fnv1a(name));
    Note(s, r, 0.0f, 0.14f, 140, 70, Wave::Sine, 0.9f, 18);
  } else {
    // Different bits of the hash set the wave, a pitch of 300 to 899 Hz and a length of 0.12 to
    // 0.27 s. A pitch of 450 Hz sinks to 405 Hz by the end.
    const uint32_t h = Fnv1a(name);
    const Wave w = static_cast<Wave>(h % 3);
    const float pitch = 300.0f + float((h >> 4) % 600);   // Hz
    const float length = 0.12f + float((h >> 12) % 16) * 0.01f;  // s
    Note(s, r, 0.0f, length, pitch, pitch * 0.9f, w, 0.7f, 10);
  }
  Normalise(s);
  return s;
}

}  // namespace mf::gfx
