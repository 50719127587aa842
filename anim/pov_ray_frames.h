#pragma once

// An animation's frames for the POV-Ray movie export: stepsPerSecond x period
// + 1 frames (the integer part), frame m at the fraction m x step x speed with
// step = 1 / (stepsPerSecond x period), each applied to the scene without
// drawing.

#include "sceneio/pov_ray_movie.h"

class Anim;

PovRayFrames povRayFramesOf(Anim& anim, const String& movieName);
