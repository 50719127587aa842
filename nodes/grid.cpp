#include "nodes/grid.h"

Ptr<Grid> g_grid;

namespace {

void choosePlane(Grid& grid, bool xz, bool xy, bool yz) {
  grid.xzPlane.value = xz;
  grid.xyPlane.value = xy;
  grid.yzPlane.value = yz;
  grid.rebuildLines();
}

}  // namespace

void Grid::chooseXzPlane(const bool&) {
  choosePlane(*this, true, false, false);
}

void Grid::chooseXyPlane(const bool&) {
  choosePlane(*this, false, true, false);
}

void Grid::chooseYzPlane(const bool&) {
  choosePlane(*this, false, false, true);
}

void Grid::flipPolar(const bool&) {
  polar.value = !polar.value;
  rebuildLines();
}
