#include "nodes/grid.h"

Ptr<Grid> g_grid;

void Grid::chooseXzPlane(const bool&) {
  xzPlane.value = true;
  xyPlane.value = false;
  yzPlane.value = false;
  rebuildLines();
}

void Grid::chooseXyPlane(const bool&) {
  xyPlane.value = true;
  xzPlane.value = false;
  yzPlane.value = false;
  rebuildLines();
}

void Grid::chooseYzPlane(const bool&) {
  yzPlane.value = true;
  xzPlane.value = false;
  xyPlane.value = false;
  rebuildLines();
}

void Grid::flipPolar(const bool&) {
  polar.value = !polar.value;
  rebuildLines();
}
