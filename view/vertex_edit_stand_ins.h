#pragma once

// What the vertex commands ask of the 3D view's mirror editing and its hit test of a triangle under
// the vertex marker.

#include <optional>

#include "core/values.h"

class Art;

// Mirror editing, before vertex i of a mirrored part moves to position: its twin (in the partner part,
// or in the part itself) takes the mirror image of position; a vertex on the mirror plane keeps x = 0
// (position.x is set to 0) (view/part_mirror.cpp).
void mirrorPartVertex(Art& part, int vertex, Vec3<float>& position);

// The point of the triangle's plane (corners in view space) under the marker, when the marker lies
// over the triangle on the screen: in orthographic view at the marker's own x and y, in perspective
// view where the eye's ray through the marker meets the plane (view/triangle_pick.h). Either facing
// counts.
std::optional<Vec3<float>> pointOnTriangleUnderMarker(const Vec3<float> corners[3], const Vec3<float>& marker,
                                                      bool perspective);

// The triangle of the model whose corners are the mirror twins of the given triangle's corners, and
// for each of its corners the matching corner of the given one; none when a twin is missing
// (view/part_mirror.cpp).
struct MirrorTriangle {
  Art* holder = nullptr;
  int triangle = 0;
  int matchingCorner[3] = {0, 1, 2};
};
std::optional<MirrorTriangle> findMirrorTriangle(Art& holder, int triangle);
