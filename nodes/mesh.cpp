/*
 * Computes a mesh's smoothed normals, checks its corner indices and passes drawing on to the
 * renderer through a layer hook. computeNormals and dropBadCoordIndex apply the same redirect
 * rule, the first throwing on a bad entry and the second testing without a throw.
 */
#include "nodes/mesh.h"

#include "core/layer_operations.h"
#include "core/vertex_normals.h"
#include "nodes/render_buffers.h"

Mesh::Mesh() {
  setFields(&coord, &normal, &color, &texCoord, &coordIndex, &rc);
}

Mesh::~Mesh() {
  freeRenderBuffers(renderBuffers);
}

int Mesh::resolveCorner(int entry, int vertexCount) {
  // With 8 vertices, entry 10 reads rc[2]. The result is not redirected a second time, so it must
  // itself be below 8.
  if (entry >= vertexCount) entry = rc.at(entry - vertexCount);
  coord.at(entry);  // a direct or redirected index outside coord throws the coord field
  return entry;
}

void Mesh::computeNormals() {
  const int vertexCount = coord.value.count;
  const int* index = coordIndex.value.data;
  computeVertexNormals(coord.value, 0, coordIndex.value.count / 3,
                       [&](int t, int k) {
                         const int entry = index[3 * t + k];
                         // The unsigned comparison catches negative entries too, so ordinary
                         // corners take one test and skip the call.
                         return unsigned(entry) < unsigned(vertexCount) ? entry : resolveCorner(entry, vertexCount);
                       }, normal.value);
}

void Mesh::dropBadCoordIndex() {
  const int vertexCount = coord.value.count;
  auto namesRealVertex = [&](int entry) {
    if (entry >= 0 && entry < vertexCount) return true;
    // Anything below vertexCount at this point is negative, because the line above accepted the
    // rest.
    if (entry < vertexCount || entry - vertexCount >= rc.value.count) return false;
    int redirect = rc.value.data[entry - vertexCount];
    return redirect >= 0 && redirect < vertexCount;
  };
  for (int i = coordIndex.value.count - 1; i >= 0; --i) {
    if (namesRealVertex(coordIndex.value.data[i])) continue;
    coordIndex.value.resize(0);
    return;
  }
}

// The renderer draws the mesh (render/geometry_drawing.cpp).
void Mesh::render(Matrix world, Vec3<float> scale) {
  layerOperation(g_layerOperations.renderMesh)(*this, world, scale);
}
