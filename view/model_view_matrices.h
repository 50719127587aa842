#pragma once

// The camera of the 3D view: the matrix that takes world coordinates to the view and its inverse.

#include "core/values.h"

class Scene;

// The view's inverse: the view centre's translation undone, then the inverse rotation, then the
// inverse scale (a zero scale component gives zero).
Matrix viewToWorldMatrix(const Scene& scene);
