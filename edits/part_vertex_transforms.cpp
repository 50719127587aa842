#include "edits/part_vertex_transforms.h"

#include "model/art.h"

void transformPartVertices(Art& part, const Matrix& matrix) {
  if (part.typeId() != ImmediatePart::classTypeId)
    for (Vec3<float>& vertex : part.coord.value)
      Matrix::transformPoint(vertex, matrix, vertex.x, vertex.y, vertex.z);
  transformPartListVertices(part, matrix);
}

void transformPartListVertices(Art& part, const Matrix& matrix) {
  part.forEachChild([&](Art& child) { transformPartVertices(child, matrix); });
}
