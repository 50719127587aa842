// The frame's step of an animation: the clip's fraction from the frame clock.

#include <cmath>

#include "anim/anim.h"
#include "anim/anim_on_frame.h"
#include "anim/anim_timeline.h"
#include "core/editor_hooks.h"
#include "core/program_state.h"
#include "nodes/visual_aid.h"

float Anim::fractionAtClock() const {
  // A clip without length has no position but its start.
  if (period.value < 0.000001) return 0;
  const long double elapsed = (static_cast<long double>(g_frameTime) - startTime) * speed.value;
  return float(std::fmod(elapsed, static_cast<long double>(period.value)) / period.value);
}

void Anim::stepFrame() {
  if (!play.value && !evaluateOnce) return;
  bool stoppedAtEnd = false;
  if (!evaluateOnce) {
    // The end compares false with a NaN, so such a clip plays on; speed 0 never reaches its end.
    const double end = startTime + period.value / speed.value;
    if (!loop.value && g_frameTime >= end) {
      play.value = false;
      pause.value = true;
      slider.value = 1.0f;
      scrollTimelineToFraction(*this);
      refreshSelectedVisualAid();
      stoppedAtEnd = true;
    } else {
      slider.value = fractionAtClock();
    }
  }
  runOnFrame(*this, slider.value);
  if (play.value) return;
  evaluateOnce = 0;
  // The pose the clip now stands in shows in the node panel too (a part's turn, a camera's place).
  repaintNodePanel();
  // After the pose at the end is set, the lever recording into this clip goes back to the part.
  if (stoppedAtEnd) animStoppedAtEnd(this);
}
