// The conversion of the indexed geometry nodes into a triangle Mesh: polygons become fans, and
// where corners of one coordinate carry different colours or texture coordinates the coordinate is
// repeated through the mesh's rc list, so every vertex has exactly one.

#include "nodes/appearance.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/mesh.h"
#include "nodes/render_buffers.h"

namespace {

// Replaces polygons (each ended by -1, the last terminator optional) by triangles, each followed by
// -1. A polygon of fewer than three entries gives none.
void triangulateFan(M_<int>& list, M_<int>& out) {
  out.resize(0);
  int start = 0;
  while (start < list.count) {
    int end = start;
    while (end < list.count && list.data[end] >= 0) ++end;
    for (int k = start + 2; k < end; ++k) out.append(list.data[start]).append(list.data[k - 1]).append(list.data[k]).append(-1);
    start = end + 1;
  }
  list = out;
}

void takeCorners(const M_<int>& triangles, M_<int>& corners) {
  corners.resize(0);
  for (int i = 0; i < triangles.count; ++i)
    if (triangles.data[i] != -1) corners.append(triangles.data[i]);
}

// Gives every vertex one value of values: a vertex whose corners name different values is copied
// through rc, and those corners move to the copy.
template <class T>
void assignPerVertex(Mesh& mesh, M_<int>& valueIndex, const M_<T>& values, M_<T>& perVertex, M_<int>& scratch) {
  int vertexCount = mesh.coord.value.count;
  scratch.resize(vertexCount);
  perVertex.resize(vertexCount);
  for (int v = 0; v < vertexCount; ++v) scratch[unsigned(v)] = -1;
  M_<int> cornerValues;
  takeCorners(valueIndex, cornerValues);
  M_<int>& corners = mesh.coordIndex.value;
  for (int i = 0; i < corners.count; ++i) {
    int v = corners[unsigned(i)];
    int c = cornerValues[unsigned(i)];
    const T& value = values[unsigned(c)];
    int& taken = scratch[unsigned(v)];
    if (taken == -1) {
      perVertex[unsigned(v)] = value;
      taken = c;
      continue;
    }
    if (taken == c) continue;
    int copy = vertexCount + mesh.rc.value.count;
    perVertex.append(value);
    scratch.append(c);
    mesh.rc.value.append(v);
    for (int j = corners.count - 1; j >= i; --j)
      if (cornerValues[unsigned(j)] == c && corners[unsigned(j)] == v) corners[unsigned(j)] = copy;
  }
}

bool appearanceHasTexture(Node* appearance) {
  auto* look = dynamic_cast<Appearance*>(appearance);
  return look && look->texture.value;
}

// One value per vertex from values: as they stand without an index list, else through the
// triangulated per-corner index list.
template <class T>
void takePerVertex(Mesh& mesh, const M_<int>& valueIndex, const M_<T>& values, M_<T>& perVertex, M_<int>& scratch) {
  M_<int> perCorner = valueIndex;
  triangulateFan(perCorner, scratch);
  if (!perCorner.count)
    perVertex = values;
  else
    assignPerVertex(mesh, perCorner, values, perVertex, scratch);
}

void takeNormals(Mesh& mesh, Node* normalNode) {
  if (auto* normals = dynamic_cast<Normal*>(normalNode)) mesh.normal.value = normals->vector.value;
}

}  // namespace

void IndexedFaceSet::convertToMesh(Mesh& mesh, Node* appearance, M_<int>& scratch) {
  auto* points = dynamic_cast<Coordinate*>(coord.value.get());
  if (!points) return;
  clearRenderArrays(mesh);
  M_<int> triangles = coordIndex.value;
  triangulateFan(triangles, scratch);
  mesh.coord.value = points->point.value;
  takeNormals(mesh, normal.value.get());
  takeCorners(triangles, mesh.coordIndex.value);
  auto* texturePoints = dynamic_cast<TextureCoordinate*>(texCoord.value.get());
  if (auto* colors = dynamic_cast<Color*>(color.value.get())) {
    takePerVertex(mesh, colorIndex.value, colors->color.value, mesh.color.value, scratch);
  } else if (texturePoints && appearanceHasTexture(appearance)) {
    takePerVertex(mesh, texCoordIndex.value, texturePoints->point.value, mesh.texCoord.value, scratch);
  } else {
    mesh.dropBadCoordIndex();
    mesh.computeNormals();
  }
  mesh.dropBadCoordIndex();
}

void IndexedTriangleSet::convertToMesh(Mesh& mesh, Node* appearance, M_<int>&) {
  (void)appearance;
  auto* points = dynamic_cast<Coordinate*>(coord.value.get());
  if (!points) return;
  clearRenderArrays(mesh);
  mesh.coord.value = points->point.value;
  mesh.coordIndex.value = index.value;
  if (auto* colors = dynamic_cast<Color*>(color.value.get())) mesh.color.value = colors->color.value;
  if (auto* texturePoints = dynamic_cast<TextureCoordinate*>(texCoord.value.get()))
    mesh.texCoord.value = texturePoints->point.value;
  mesh.dropBadCoordIndex();
  if (auto* normals = dynamic_cast<Normal*>(normal.value.get()))
    mesh.normal.value = normals->vector.value;
  else
    mesh.computeNormals();
}
