#pragma once

// The rotation that carries +y onto a NURBS line's direction at a fraction of its parameter range:
// how a cross-section is placed along a drawn line (a ribbon or tube built along it).

#include "core/values.h"

class NurbsLine;

// fraction 0 is the start of the line, 1 its end; the direction is a small forward difference, a
// backward one at the end. A line without a usable knot vector gives the identity. (The value of a
// free-standing SFRotation.)
Rotation rotationAlongLine(NurbsLine& line, float fraction);
