#include "anim/anim.h"

Anim::Anim() {
  setFields(&slider, &timeLine, &select, &play, &pause, &loop, &zoom, &period, &stepsPerSecond, &speed,
            &playFrom, &copy, &paste, &remove, &video, &soundTrack, &children, &onFrame);
}

void Anim::setSlider(const float& fraction) {
  if (fraction < 0)
    slider.value = 0;
  else if (fraction <= 1)
    slider.value = fraction;
  else
    slider.value = loop.value ? 0.0f : 1.0f;
  evaluateOnce = 1;
}
