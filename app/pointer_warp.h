#pragma once

// Moving the mouse pointer onto a point of the scene, so that a tool's next drag starts on the
// handle it placed.

#include "core/values.h"

// The pixel of the 3D view that shows the world point; false when the view cannot show it.
bool viewPixelOfPoint(const Vec3<float>& world, int& px, int& py);
// The pointer (and the program's stored mouse positions) goes to the pixel showing the world point;
// a running demo takes that pixel as its mouse anchor.
void moveCursorToProjectedPoint(const Vec3<float>& world);
