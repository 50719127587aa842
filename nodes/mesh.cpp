#include "nodes/mesh.h"

#include <unordered_set>

#include "model/art.h"
#include "nodes/render_buffers.h"

namespace {

Vec3<float> difference(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3<float> cross(const Vec3<float>& u, const Vec3<float>& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

void add(Vec3<float>& sum, const Vec3<float>& v) {
  sum.x += v.x;
  sum.y += v.y;
  sum.z += v.z;
}

}  // namespace

Mesh::Mesh() {
  setFields(&coord, &normal, &color, &texCoord, &coordIndex, &rc);
}

Mesh::~Mesh() {
  freeRenderBuffers(renderBuffers);
}

int Mesh::resolveCorner(int entry, int vertexCount) {
  if (entry >= vertexCount) entry = rc.at(entry - vertexCount);
  coord.at(entry);  // a direct or redirected index outside coord throws the coord field
  return entry;
}

void Mesh::computeNormals() {
  const int triangles = coordIndex.value.count / 3;
  const int vertexCount = coord.value.count;
  M_<Vec3<float>> faceNormals;
  faceNormals.resize(triangles);
  normal.value.resize(vertexCount);
  for (Vec3<float>& n : normal.value) n = {};

  for (int t = 0; t < triangles; ++t) {
    const Vec3<float>& a = coord.value.data[resolveCorner(coordIndex.value.data[3 * t], vertexCount)];
    const Vec3<float>& b = coord.value.data[resolveCorner(coordIndex.value.data[3 * t + 1], vertexCount)];
    const Vec3<float>& c = coord.value.data[resolveCorner(coordIndex.value.data[3 * t + 2], vertexCount)];
    Vec3<float>::normalize(faceNormals.data[t], cross(difference(b, a), difference(c, a)));
  }
  for (int t = 0; t < triangles; ++t)
    for (int k = 0; k < 3; ++k)
      add(normal.value.data[resolveCorner(coordIndex.value.data[3 * t + k], vertexCount)],
          faceNormals.data[t]);
  for (int i = vertexCount - 1; i >= 0; --i)
    Vec3<float>::normalize(normal.value.data[i], normal.value.data[i]);
}

void Mesh::dropBadCoordIndex() {
  const int vertexCount = coord.value.count;
  auto namesRealVertex = [&](int entry) {
    if (entry >= 0 && entry < vertexCount) return true;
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

namespace {

// Whether every corner names a vertex of a part gathered into the mesh.
bool cornersInMesh(const S_Triangle& triangle, const std::unordered_set<const Art*>& gathered) {
  for (const S_Corner& corner : triangle.corners) {
    if (!gathered.contains(corner.owner)) return false;
    if (corner.vertex < 0 || corner.vertex >= corner.owner->vertexEnd) return false;
  }
  return true;
}

}  // namespace

void Mesh::buildFromParts(M_<Art*>& parts) {
  int totalVertices = 0;
  int totalTriangles = 0;
  std::unordered_set<const Art*> gathered;
  for (int i = 0; i < parts.count; ++i) {
    Art& part = *parts[unsigned(i)];
    const int n = part.coord.value.count;
    part.vertexTexCoords.resize(n);
    part.vertexColors.resize(n);
    part.normal.value.resize(n);
    part.firstVertex = totalVertices;
    part.vertexScratch.resize(n);
    for (int& entry : part.vertexScratch) entry = -1;
    part.vertexEnd = n;
    totalVertices += n;
    totalTriangles += part.triangles.count;
    gathered.insert(&part);
  }

  coordIndex.value.resize(3 * totalTriangles);
  coord.value.resize(totalVertices);
  int nextVertex = 0;
  int nextIndex = 0;
  for (int i = 0; i < parts.count; ++i) {
    Art& part = *parts[unsigned(i)];
    const Matrix world = part.worldMatrix;
    for (const Vec3<float>& p : part.coord.value)
      Matrix::transformPoint(coord.value.data[nextVertex++], world, p.x, p.y, p.z);
    for (const S_Triangle& triangle : part.triangles) {
      if (!cornersInMesh(triangle, gathered)) continue;
      for (const S_Corner& corner : triangle.corners)
        coordIndex.value.data[nextIndex++] = corner.vertex + corner.owner->firstVertex;
    }
  }
  coordIndex.value.resize(nextIndex);

  computeNormals();

  int next = 0;
  for (int i = 0; i < parts.count; ++i)
    for (Vec3<float>& n : parts[unsigned(i)]->normal.value) n = normal.value.data[next++];
}
