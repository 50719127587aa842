#pragma once

// The cage faces and coarse-cage quads under the 3D view's selection rectangle (view/geometry_2d),
// for the rectangle pick in the cage edit modes. Faces and quads are taken as fans of triangles in
// projected view coordinates (projectWithCachedViewMatrix, with the model's view matrix cached
// first); a triangle touches the rectangle when a corner lies inside it, an edge crosses it, or a
// corner of the rectangle lies inside the triangle. With backface select on, triangles turned away
// from the viewer are passed over.

#include "core/array.h"
#include "core/control_point.h"
#include "view/hover_state.h"

class Quiltex;

// The picked quads of the patches' coarse cages (every second point), four corners per quad, are
// g_selectedCageQuads (also spelt selectedCageQuads; view/hover_state.h).

// Adds the faces the rectangle touches to g_selectedCageFaces, which ends sorted without repeats.
void pickCageRuns(Quiltex& model);
// The touched quads of every patch into g_selectedCageQuads (emptied first unless adding), sorted by
// the model point number of their first corner, each quad once.
void pickCageQuads(Quiltex& model, bool adding);
