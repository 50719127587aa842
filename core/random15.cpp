#include "core/random15.h"

#include "core/editor_state.h"

namespace {

// The generator's state: seeded by its users, 1 at start-up.
struct Random15 {
  unsigned state = 1;
};
Random15 g_random15;
EDITOR_STATE(g_random15)
unsigned& g_random15State = g_random15.state;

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
