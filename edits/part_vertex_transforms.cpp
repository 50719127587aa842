/*
 * Moves a part tree's vertices in place; the whole-tree and child-list functions call each other,
 * so the matrix reaches a parent's own vertices before those of its descendants.
 */
#include "edits/part_vertex_transforms.h"

#include "model/art.h"

void transformPartVertices(Art& part, const Matrix& matrix) {
  transformPartOwnVertices(part, matrix);
  transformPartListVertices(part, matrix);
}

void transformPartOwnVertices(Art& part, const Matrix& matrix) {
  if (part.typeId() == ImmediatePart::classTypeId) return;
  for (Vec3<float>& vertex : part.coord.value)
    Matrix::transformPoint(vertex, matrix, vertex.x, vertex.y, vertex.z);
}

void transformPartListVertices(Art& part, const Matrix& matrix) {
  part.forEachChild([&](Art& child) { transformPartVertices(child, matrix); });
}
