#pragma once

// Smoothed vertex normals of a triangle list. Every triangle adds its unit
// face normal, (p1 - p0) x (p2 - p0), once to each of its three corners,
// whatever its area; then each sum is made unit length (a zero sum stays
// zero). The mesh node, the indexed geometry and the model parts all smooth
// this way, each reading its corners from its own index layout.

#include <algorithm>

#include "core/array.h"
#include "core/values.h"

// normals gets one entry per point. The entries from firstNormal on are
// recomputed from the triangles firstTriangle up to triangleEnd; those before
// it are kept. corner(t, k) gives the point index of corner k of triangle t and
// throws when it names no point.
template <class Corner>
void computeVertexNormals(const M_<Vec3<float>>& points, int firstTriangle, int triangleEnd, Corner corner,
                          M_<Vec3<float>>& normals, int firstNormal = 0) {
  normals.resize(points.count);
  firstNormal = std::max(firstNormal, 0);
  for (int i = firstNormal; i < normals.count; ++i) normals.data[i] = {};
  for (int t = std::max(firstTriangle, 0); t < triangleEnd; ++t) {
    const int a = corner(t, 0);
    const int b = corner(t, 1);
    const int c = corner(t, 2);
    // triangleNormal takes its corners the other way round.
    const Vec3<float> n = triangleNormal(points.data[a], points.data[c], points.data[b]);
    for (int i : {a, b, c}) {
      normals.data[i].x += n.x;
      normals.data[i].y += n.y;
      normals.data[i].z += n.z;
    }
  }
  for (int i = firstNormal; i < normals.count; ++i) Vec3<float>::normalize(normals.data[i], normals.data[i]);
}
