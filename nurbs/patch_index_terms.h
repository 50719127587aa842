#pragma once

// The index terms of a patch's control net that the complete line tool reads: the point counts of
// the two directions, the joint line at or after an index (with quadratic Bezier-spline knots the
// even lines lie on the surface), a patch that is its own mirror image (mirrored without a partner)
// and the mirror image of a point within its row.

#include "nurbs/nurbs_patch.h"

inline int uCount(const NurbsPatch& patch) {
  return int(patch.dim.value.x);
}

inline int vCount(const NurbsPatch& patch) {
  return int(patch.dim.value.y);
}

inline int roundUpToJoint(int index) {
  return index + (index & 1);
}

inline bool isOwnMirrorImage(const NurbsPatch& patch) {
  return patch.mirror.value && !patch.mirrorPartner;
}

// Point index (row r, column c) of a net u points wide mirrors to (r, u - 1 - c).
inline int mirroredInRow(int index, int u) {
  return (index / u + 1) * u - index % u - 1;
}
