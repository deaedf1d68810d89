#include "app/window/MusicSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mf::gfx {

namespace {

constexpr float kTau = 6.2831853f;
constexpr float kBeat = 0.5f;           // s: 120 beats a minute, four beats a chord
constexpr int kChords = 8;              // two seconds each: 16 s
// A minor, F, C, G, twice; the second time the melody answers the first.
constexpr int kRoots[kChords] = {57, 53, 48, 55, 57, 53, 48, 55};  // MIDI notes of the roots
constexpr int kThirds[kChords] = {3, 4, 4, 4, 3, 4, 4, 4};          // minor or major
constexpr int kMelody[kChords * 4] = {  // one note a beat, 0 = rest; pentatonic over the chords
    76, 0, 74, 72, 72, 0, 69, 0, 67, 0, 69, 72, 74, 0, 71, 0,
    76, 79, 76, 74, 72, 74, 69, 0, 67, 69, 72, 76, 74, 0, 0, 0};

float Hz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

// Adds a note that wraps around the loop's end, so the loop has no seam.
void Note(std::vector<float>& out, int rate, float start, float length, float hz, float gain, float attack,
          float decay, bool triangle) {
  const size_t n = out.size();
  const size_t first = size_t(start * float(rate));
  const size_t count = size_t(length * float(rate));
  const float step = hz / float(rate);
  float phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const float t = float(i) / float(rate);
    const float env = std::min(1.0f, t / attack) * std::exp(-decay * t) *
                      std::min(1.0f, (length - t) / 0.05f);  // ends softly, no click
    const float f = phase - std::floor(phase);
    const float wave = triangle ? 4.0f * std::abs(f - 0.5f) - 1.0f : std::sin(kTau * f);
    out[(first + i) % n] += wave * gain * env;
    phase += step;
  }
}

void Tick(std::vector<float>& out, int rate, float start, float gain, uint32_t seed) {
  const size_t n = out.size(), first = size_t(start * float(rate)), count = size_t(0.04f * float(rate));
  uint32_t x = seed | 1u;
  float last = 0;
  for (size_t i = 0; i < count; ++i) {
    x = x * 1664525u + 1013904223u;
    const float white = float(x >> 8) / float(1u << 24) * 2.0f - 1.0f;
    const float high = white - last;  // a thin hiss, like a closed hat
    last = white;
    const float t = float(i) / float(rate);
    out[(first + i) % n] += high * gain * std::min(1.0f, t / 0.002f) * std::exp(-90.0f * t);
  }
}

// The chords as soft pads and a slow bass: what both variations share.
void Bed(std::vector<float>& s, int rate) {
  const float chord = 4 * kBeat;
  for (int c = 0; c < kChords; ++c) {
    const float at = float(c) * chord;
    const float root = float(kRoots[c]);
    for (float interval : {0.0f, float(kThirds[c]), 7.0f}) {
      // Two slightly detuned voices make the pad breathe.
      Note(s, rate, at, chord + 0.3f, Hz(root + interval) * 1.002f, 0.10f, 0.35f, 0.15f, false);
      Note(s, rate, at, chord + 0.3f, Hz(root + interval) * 0.998f, 0.10f, 0.35f, 0.15f, false);
    }
    Note(s, rate, at, chord, Hz(root - 12), 0.22f, 0.05f, 0.6f, false);
  }
}

void Melody(std::vector<float>& s, int rate, float octave, float gain) {
  for (int b = 0; b < kChords * 4; ++b)
    if (kMelody[b] != 0) Note(s, rate, float(b) * kBeat, kBeat * 1.6f, Hz(float(kMelody[b]) + octave), gain, 0.02f, 2.5f, true);
}

void Normalise(std::vector<float>& s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  if (peak <= 0) return;
  for (float& v : s) v *= MusicSynth::kPeak / peak;
}

}  // namespace

std::vector<float> MusicSynth::Calm(int sampleRate) {
  if (sampleRate <= 0) return {};
  std::vector<float> s(size_t(kLoopSeconds * float(sampleRate)), 0.0f);
  Bed(s, sampleRate);
  Melody(s, sampleRate, 0, 0.16f);
  Normalise(s);
  return s;
}

std::vector<float> MusicSynth::Lively(int sampleRate) {
  if (sampleRate <= 0) return {};
  std::vector<float> s(size_t(kLoopSeconds * float(sampleRate)), 0.0f);
  Bed(s, sampleRate);
  Melody(s, sampleRate, 0, 0.16f);
  const float eighth = kBeat / 2, sixteenth = kBeat / 4;
  for (int c = 0; c < kChords; ++c) {
    const float at = float(c) * 4 * kBeat;
    const float root = float(kRoots[c]);
    const float arp[4] = {0, float(kThirds[c]), 7, 12};
    for (int i = 0; i < 8; ++i)  // the bass pulses in eighths, octave jumps on the offbeats
      Note(s, sampleRate, at + float(i) * eighth, eighth * 0.9f, Hz(root - 12 + (i % 2 ? 12.0f : 0.0f)), 0.16f, 0.005f,
           6.0f, true);
    for (int i = 0; i < 16; ++i)
      Note(s, sampleRate, at + float(i) * sixteenth, sixteenth * 1.5f, Hz(root + 12 + arp[i % 4]), 0.06f, 0.004f, 9.0f,
           true);
    for (int i = 0; i < 8; ++i) Tick(s, sampleRate, at + float(i) * eighth + eighth * 0.5f, 0.05f, uint32_t(c * 8 + i));
  }
  Normalise(s);
  return s;
}

}  // namespace mf::gfx
