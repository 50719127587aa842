#include "nodes/grid.h"

Ptr<Grid> g_grid;
