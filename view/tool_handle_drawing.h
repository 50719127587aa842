#pragma once

// Drawing the handles of the transform tools and of the animation lever over the model (their
// render, reached through the drawToolHandles hook): blue pivot balls, green lever and handle
// balls, red balls at the lever's selected vertices, the tools' yellow lines as they stand and the
// transform tool's tug axes with their arrows. The transform tools draw nothing in single-active
// mode; every draw that switches the depth test off switches it on again.

#include "core/values.h"

class Node;

void drawToolNodeHandles(Node* tool, const Matrix& world, const Vec3<float>& scale);
