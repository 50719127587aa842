// The frame's step of an animation: the clip's fraction from the frame clock.

#include <cmath>

#include "anim/anim.h"
#include "anim/anim_on_frame.h"
#include "anim/anim_timeline.h"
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
  if (!evaluateOnce) {
    // The end compares false with a NaN, so such a clip plays on; speed 0 never reaches its end.
    const double end = startTime + period.value / speed.value;
    if (!loop.value && g_frameTime >= end) {
      play.value = false;
      pause.value = true;
      slider.value = 1.0f;
      scrollTimelineToFraction(*this);
      refreshSelectedVisualAid();
    } else {
      slider.value = fractionAtClock();
    }
  }
  runOnFrame(*this, slider.value);
  if (!play.value) evaluateOnce = 0;
}
