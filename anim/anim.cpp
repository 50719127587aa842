#include "anim/anim.h"

Anim::Anim() {
  setFields(&slider, &timeLine, &select, &play, &pause, &loop, &zoom, &period, &stepsPerSecond, &speed,
            &playFrom, &copy, &paste, &remove, &video, &soundTrack, &children, &onFrame);
}

void Anim::Slider::set(const float& fraction) {
  if (fraction < 0)
    value = 0;
  else if (fraction <= 1)
    value = fraction;
  else
    value = owner->loop.value ? 0.0f : 1.0f;
  owner->evaluateOnce = 1;
}
