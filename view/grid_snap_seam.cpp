/*
 * Returns the world point as it came, without reading the grid.
 */
#include "view/grid_snap_seam.h"

Vec3<float> snapWorldPointToGrid(Grid&, const Vec3<float>& world) {
  return world;
}
