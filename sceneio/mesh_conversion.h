#pragma once

// The triangulation behind the conversion of the indexed geometry nodes into a
// triangle Mesh (IndexedFaceSet::convertToMesh, IndexedTriangleSet::convertToMesh).
//
// Both triangulations work on positions: they read a polygon index list (each
// polygon ended by a negative entry, the last terminator optional) and append,
// for every triangle, the three positions in that list of its corners. The
// coordinate, colour and texture index lists of a face set are then read at the
// same positions, so every per-corner list follows the same triangles.

#include "core/array.h"
#include "core/string.h"
#include "core/values.h"

// A geometry whose index lists do not fit its data: an index past its list, or
// a per-corner list shorter than the corners that read it. The conversion
// stops with the Mesh half filled; the caller drops it.
struct MeshConversionError {
  String message;
};

// Fans: a polygon a b c d ... gives a b c, a c d, ... A polygon of fewer than
// three entries gives nothing.
void triangulateFan(const M_<int>& list, M_<int>& cornerPositions);

// The same fans with the list's own entries in place of their positions, unchecked; gives the
// largest entry written (-1 for none).
int fanEntries(const M_<int>& list, M_<int>& corners);

// fanEntries, each triangle turned round when reversed, with the smoothed vertex normals of the
// triangles (computeVertexNormals' values) summed in the same passes, and points copied to
// pointCopy (as assignment copies). False, with the normals unfinished, when an entry names no
// point. Large sets are split over the worker pool, with the same results to the bit; chunks
// (tests) sets how many runs of polygons the set is cut into, even where the runs share many points.
bool fanEntriesWithNormals(const M_<int>& list, const M_<Vec3<float>>& points, bool reversed, M_<int>& corners,
                           M_<Vec3<float>>& normals, M_<Vec3<float>>& pointCopy, int chunks = 0);

// Ear clipping of every polygon, seen along the polygon's own normal so that
// its winding is kept, whether it turns one way or the other. A polygon in
// which no ear turns up (its points on one line, or crossing itself) is fanned,
// with a line in the debug log. An index past points throws
// MeshConversionError.
void triangulatePolygon(const M_<Vec3<float>>& points, const M_<int>& list, M_<int>& cornerPositions);
