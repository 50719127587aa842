/*
 * Lists the fields of the indexed face, triangle and line sets and connects the nodes to the rest
 * of the program. Drawing and mesh conversion are not done here: each call is passed on, with the
 * node itself, through an entry of g_layerOperations. The one operation carried out in place is
 * the exchange of two faces in the index lists.
 */
#include "nodes/indexed_geometry.h"

#include <algorithm>
#include <utility>

#include "core/layer_operations.h"

IndexedFaceSet::IndexedFaceSet() {
  setFields(&set_coordIndex, &set_normalIndex, &set_colorIndex, &set_texCoordIndex, &coord, &normal, &color,
            &texCoord, &ccw, &coordIndex, &normalIndex, &colorIndex, &texCoordIndex, &normalPerVertex,
            &colorPerVertex, &convex, &creaseAngle, &solid);
}

IndexedTriangleSet::IndexedTriangleSet() {
  setFields(&set_index, &coord, &normal, &color, &texCoord, &ccw, &normalPerVertex, &colorPerVertex, &solid,
            &index);
}

IndexedLineSet::IndexedLineSet() {
  setFields(&set_colorIndex, &set_coordIndex, &coord, &color, &colorIndex, &colorPerVertex, &coordIndex);
}

namespace {

// Swaps whole groups of four in place: for a = 1 and b = 3 the list needs 16 entries, and entries
// 4 to 7 trade places with 12 to 15. Writing straight to the data bypasses the field's set and
// resize, so the built flag stays as it was.
void swapFaceEntries(M_<int>& list, int a, int b) {
  if (a < 0 || b < 0 || list.count < 4 * (std::max(a, b) + 1)) return;
  for (int k = 0; k < 4; ++k) std::swap(list.data[4 * a + k], list.data[4 * b + k]);
}

}  // namespace

void IndexedFaceSet::swapFaces(int a, int b) {
  // Each list is checked on its own, so an empty colour list does not stop the coordinate swap.
  swapFaceEntries(coordIndex.value, a, b);
  swapFaceEntries(colorIndex.value, a, b);
  swapFaceEntries(texCoordIndex.value, a, b);
}

// The renderer draws the geometries (render/geometry_drawing.cpp, render/line_drawing.cpp).
void IndexedFaceSet::draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh,
                          RenderBuffers*& slot, Node* appearance) {
  layerOperation(g_layerOperations.drawIndexedFaceSet)(*this, world, scale, renderMesh, slot, appearance);
}

void IndexedTriangleSet::draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh,
                              RenderBuffers*& slot, Node* appearance) {
  layerOperation(g_layerOperations.drawIndexedTriangleSet)(*this, world, scale, renderMesh, slot, appearance);
}

void IndexedLineSet::draw(const Matrix& world, const Vec3<float>& scale, Mesh&, RenderBuffers*& slot,
                          Node* appearance) {
  layerOperation(g_layerOperations.drawIndexedLineSet)(*this, world, scale, slot, appearance);
}

// The scene reader's mesh conversion turns the geometries into meshes
// (sceneio/indexed_mesh_conversion.cpp).
void IndexedFaceSet::convertToMesh(Mesh& mesh, Node* appearance, M_<int>& scratch) {
  layerOperation(g_layerOperations.convertIndexedFaceSetToMesh)(*this, mesh, appearance, scratch);
}

void IndexedTriangleSet::convertToMesh(Mesh& mesh, Node* appearance, M_<int>&) {
  layerOperation(g_layerOperations.convertIndexedTriangleSetToMesh)(*this, mesh, appearance);
}
