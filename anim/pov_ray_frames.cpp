/*
 * Turns an animation's length into a frame count and a callback that sets the slider and evaluates
 * one frame.
 */
#include "anim/pov_ray_frames.h"

#include "anim/anim.h"

PovRayFrames povRayFramesOf(Anim& anim, const String& movieName) {
  PovRayFrames frames;
  const double steps = double(anim.stepsPerSecond.value) * anim.period.value;
  frames.count = int(steps + 1);
  frames.movieName = movieName;
  // A zero-length animation gets step 0 instead of a division by zero, and its single frame sits
  // at slider 0.
  const double step = steps > 0 ? 1 / steps : 0;
  Ptr<Anim> held = &anim;
  frames.showFrame = [held, step](int m) {
    held->slider.set(float(m * step * held->speed.value));
    held->stepFrame();
  };
  anim.slider.set(0);
  return frames;
}
