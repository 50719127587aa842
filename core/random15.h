#pragma once

// The program's random numbers: one linear congruential generator of the classic 15-bit range,
// so phases, offsets and jitter come out the same on every machine for the same seed.

inline constexpr int kRandom15Max = 32767;

// The next value, 0 to 32767.
int nextRandom15();
// nextRandom15() / 32768: a value in [0, 1) with a resolution of 1 / 32768.
float randomFraction();
// Starts the sequence again from a seed (the program starts from seed 1).
void seedRandom15(unsigned seed);
