#pragma once

// Sines for the additive renders: phases kept within one turn, and blocks of sines added into a
// buffer four at a time.

#include <cmath>
#include <cstring>
#include <numbers>

#include "media/sound_nodes.h"

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kRadiansPerHertz = kTwoPi / kSoundSampleRate;

// Keeps a phase within one turn so sinf stays exact and cheap over long notes.
inline float wrapPhase(float phase) {
  if (phase < kTwoPi && phase >= 0) return phase;
  return phase - kTwoPi * std::floor(phase * (1 / kTwoPi));
}

// sin(phase) for phases in [0, 2 pi), four at a time: folded onto [-pi/2, pi/2], then the
// Taylor series to the 11th power (error below 1e-7, far under one step of a 16-bit sample).
// Written with vector types, so the sines of a block cost a fraction of one sinf call each.
using Floats4 = float __attribute__((vector_size(16)));

template <class F>
inline F sineOfWrappedPhase(F phase) {
  constexpr float pi = std::numbers::pi_v<float>;
  F x = phase - pi;  // sin(phase) = -sin(phase - pi)
  x = x > pi / 2 ? pi - x : x;
  x = x < -pi / 2 ? -pi - x : x;
  const F x2 = x * x;
  const F series =
      x * (1 + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 +
                                                          x2 * (1.0f / 362880 + x2 * (-1.0f / 39916800))))));
  return -series;
}

// out[i] += sin(phases[i]) * gains[i] for i below count.
inline void addSines(float* out, const float* phases, const float* gains, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    Floats4 phase, gain, sample;
    std::memcpy(&phase, phases + i, sizeof phase);
    std::memcpy(&gain, gains + i, sizeof gain);
    std::memcpy(&sample, out + i, sizeof sample);
    sample += sineOfWrappedPhase(phase) * gain;
    std::memcpy(out + i, &sample, sizeof sample);
  }
  for (; i < count; ++i) out[i] += sineOfWrappedPhase(phases[i]) * gains[i];
}
