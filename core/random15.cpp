#include "core/random15.h"

namespace {

unsigned g_random15State = 1;

}  // namespace

int nextRandom15() {
  g_random15State = g_random15State * 214013u + 2531011u;
  return int((g_random15State >> 16) & 0x7FFFu);
}

float randomFraction() {
  return float(nextRandom15()) / 32768.0f;
}

void seedRandom15(unsigned seed) {
  g_random15State = seed;
}
