#pragma once

// The grid's snap of a world point, as the release of a drag asks for it. It gives the point back
// unchanged until the grid's own snap is wired here.

#include "core/values.h"

class Grid;

Vec3<float> snapWorldPointToGrid(Grid& grid, const Vec3<float>& world);
