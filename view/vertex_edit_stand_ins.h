#pragma once

// What the vertex commands ask of the 3D view's mirror editing, its radial tug and its hit test of a
// triangle under the vertex marker.

#include <optional>

#include "core/values.h"

class Art;

// Mirror editing: the partner of the part's vertex takes the mirror image of the new position. No
// partner is written yet.
void mirrorPartVertex(Art& part, int vertex, const Vec3<float>& position);

// The radial tug takes the nudge of the selected part's vertex at position by offset; logs that it
// is not available yet.
void nudgeSelectedPart(const Vec3<float>& position, const Vec3<float>& offset);

// The point of the triangle's plane (corners in view space) under the marker, when the marker lies
// over the triangle on the view plane; the corners and the marker are compared as the orthographic
// view shows them, whatever the perspective setting.
std::optional<Vec3<float>> pointOnTriangleUnderMarker(const Vec3<float> corners[3], const Vec3<float>& marker,
                                                      bool perspective);

// The triangle of the model whose corners are the mirror partners of the given triangle's corners,
// and for each of its corners the matching corner of the given one. None: no mirror partners of
// vertices are known yet.
struct MirrorTriangle {
  Art* holder = nullptr;
  int triangle = 0;
  int matchingCorner[3] = {0, 1, 2};
};
std::optional<MirrorTriangle> findMirrorTriangle(Art& holder, int triangle);
