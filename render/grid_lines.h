#pragma once

// The reference grid's line geometry, built from a Grid node by Grid::rebuildLines and drawn by the
// frame before the scene while the scene's grid shows.

#include "core/ptr.h"
#include "render/gizmo_scene.h"

class Color;
class Coordinate;
class IndexedLineSet;
class Shape;


// Makes the grid's line shape, line set, points and colours when there are none yet (the gizmo
// scene's start-up build, or the first rebuild).
void buildGridLines();
