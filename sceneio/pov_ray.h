#pragma once

// The POV-Ray output's number and vector text, shared by the POV-Ray writers of
// the node classes (the PovRay mix-in: core/pov_ray.h).

#include "core/pov_ray.h"
#include "core/values.h"

class String;

// Numbers go through the program's number text; the z of a vector is negated,
// turning right-handed coordinates into POV-Ray's left-handed ones:
// "<x,y,-z>", "rgb<r,g,b>".
void appendPovVector(String& text, const Vec3<float>& v);
void appendPovRgb(String& text, const Color3f& c);
