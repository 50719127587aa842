#pragma once

// Surface points and normals of a patch at normalised positions (u, v) in [0, 1], mapped linearly
// onto the knot ranges. u above 1 wraps once (closed patches are sampled past their seam); a
// position outside the domain after the wrap is skipped. u = 1 exactly is evaluated on the last
// column's curve, v = 1 on the last row's, so the borders match the neighbouring patches exactly.
//
// (u, v) lists hold u in x and v in y on input (z is ignored) and the surface point on output. The
// lists belong to the caller. Entries are evaluated from the last down to `first`.
//
// A net whose degrees, knots, weights or point counts cannot be evaluated is refused as a whole;
// a point that comes out not finite (a zero weight sum) is skipped like a position outside the
// domain. Both are reported to the caller, which passes them on to the user.

#include "core/array.h"
#include "core/values.h"
#include "nurbs/patch_net.h"

struct SampleReport {
  SplineFault refusal = SplineFault::none;  // why nothing was evaluated; none when sampled
  int notFinite = 0;                        // entries skipped because their result was not finite
};

// Why the net cannot be sampled as it stands, or SplineFault::none. Checked by every routine below.
SplineFault checkSamplingNet(const PatchNet& net);

// Each entry from the last down to `first` becomes its patch-space surface point.
SampleReport evaluateUVList(const PatchNet& net, M_<Vec3<float>>& list, int first);

// As evaluateUVList, taking the last column from the current weighted points instead of the
// patch's cache, then moving every entry by `transform` when one is given.
SampleReport generateUVList(const PatchNet& net, M_<Vec3<float>>& list, int first, const Matrix* transform);

// Points with their surface normals; the normal list is sized to the point list. Entries outside
// the domain keep their point and normal. Only the points are moved by `transform`.
SampleReport evaluateUVListWithNormals(const PatchNet& net, M_<Vec3<float>>& points, M_<Vec3<float>>& normals,
                                       int first, const Matrix* transform);

// The unit surface normal in patch space, in the direction of dS/du x dS/dv; (0, 0, 1) outside the
// domain or where the net cannot be evaluated.
Vec3<float> normalAtUV(const PatchNet& net, float u, float v);

// Shapes `target` into a thin tube along the surface: for each of its rows, the next position of
// `path` (advancing `next`) gives a surface point S; every row but the last becomes a closed ring
// of radius 0.001 about S, turned into the surface's frame there, and the last row collapses onto
// S. The target's weighted points are then made from its design points and the target regenerated.
SampleReport ringRowsOnSurface(const PatchNet& surface, int& next, const M_<Vec2<float>>& path,
                               PatchNet& target);
