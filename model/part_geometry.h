#pragma once

// Mirroring and transforming a part's geometry, for the builds that copy parts
// and map textures. Mirroring negates one component of the coordinates and
// normals and reverses the winding of the triangles, so the faces still point
// outwards.

#include "core/values.h"

class Art;

// The whole part; a part without coordinates is left as it is.
void mirrorPartX(Art& part);
void mirrorPartY(Art& part);
void mirrorPartZ(Art& part);

// The vertices from firstVertex and the triangles from firstCorner / 3.
void mirrorPartXFrom(Art& part, int firstVertex, int firstCorner);
void mirrorPartYFrom(Art& part, int firstVertex, int firstCorner);
void mirrorPartZFrom(Art& part, int firstVertex, int firstCorner);

// The coordinates from firstVertex become (x, y, z, 1) x m; normals are kept.
void transformPartFrom(const Matrix& m, Art& part, int firstVertex);
