// Loading a triangle Mesh into a part through the part's surface effect.

#include "model/art.h"
#include "model/color_effect.h"
#include "model/effect.h"
#include "model/mono_color_effect.h"
#include "model/texture_effect.h"
#include "nodes/mesh.h"

namespace {

// The part's vertex that a mesh index names: itself below the coordinate count, else the vertex
// its rc entry copies.
int meshVertex(const Mesh& mesh, int index) {
  const int vertexCount = mesh.coord.value.count;
  if (index >= 0 && index < vertexCount) return index;
  const int copy = index - vertexCount;
  if (copy < 0 || copy >= mesh.rc.value.count || mesh.rc.value.data[copy] < 0 ||
      mesh.rc.value.data[copy] >= vertexCount)
    throw ModelError{String("the mesh index ") + String(index) + " names no vertex"};
  return mesh.rc.value.data[copy];
}

void listPartAsOwnUser(Art& part) {
  bool listed = false;
  for (int i = 0; i < part.userParts.count; ++i) listed = listed || part.userParts.data[i] == &part;
  if (!listed) part.userParts.append(&part);
}

// The triangles of the mesh, owned by the part; each corner's entry is its mesh index plus firstEntry,
// or stays as it was when keepEntries.
void loadTriangles(Art& part, const Mesh& mesh, int firstEntry, bool keepEntries) {
  const M_<int>& corners = mesh.coordIndex.value;
  part.triangles.resize(corners.count / 3);
  for (int t = 0; t < part.triangles.count; ++t)
    for (int k = 0; k < 3; ++k) {
      const int index = corners.data[3 * t + k];
      S_Corner& corner = part.triangles.data[t].corners[k];
      corner.owner = &part;
      corner.vertex = meshVertex(mesh, index);
      if (!keepEntries) corner.effectIndex = index + firstEntry;
    }
  listPartAsOwnUser(part);
}

// Coordinates, normals and triangles; each corner's entry is its mesh index plus firstEntry.
void loadVerticesAndTriangles(Art& part, const Mesh& mesh, int firstEntry) {
  part.coord.set(mesh.coord.value);
  part.normal.set(mesh.normal.value);
  loadTriangles(part, mesh, firstEntry, false);
}

// Appends one entry per mesh vertex (copies included): the mesh's own values, padded with filler.
template <class T>
void appendMeshEntries(M_<T>& entries, const M_<T>& meshValues, int meshVertexCount, const T& filler) {
  const int first = entries.count;
  entries.resize(first + meshVertexCount);
  for (int k = 0; k < meshVertexCount; ++k)
    entries.data[first + k] = k < meshValues.count ? meshValues.data[k] : filler;
}

int meshVertexCount(const Mesh& mesh) {
  return mesh.coord.value.count + mesh.rc.value.count;
}

}  // namespace

void Effect::loadMesh(Art& part, Mesh& mesh) {
  loadVerticesAndTriangles(part, mesh, 0);
}

void ColorEffect::loadMesh(Art& part, Mesh& mesh) {
  part.firstEntry = color.value.count;
  loadVerticesAndTriangles(part, mesh, part.firstEntry);
  appendMeshEntries(color.value, mesh.color.value, meshVertexCount(mesh), Color3f{1, 1, 1});
  part.entryEnd = color.value.count;
}

void ColorEffect::loadMeshWithPatchUV(Art& part, Mesh& mesh, const M_<Vec2<float>>& uv,
                                      const M_<NurbsPatch*>& owners) {
  part.firstEntry = color.value.count;
  part.coord.set(mesh.coord.value);
  part.uvCoord.value = uv;
  part.vertexPatches = owners;
  loadTriangles(part, mesh, part.firstEntry, false);
  appendMeshEntries(color.value, mesh.color.value, meshVertexCount(mesh), Color3f{1, 1, 1});
  part.entryEnd = color.value.count;
}

void MonoColorEffect::loadMesh(Art& part, Mesh& mesh) {
  part.coord.set(mesh.coord.value);
  loadTriangles(part, mesh, 0, true);
}

void TextureEffect::loadMesh(Art& part, Mesh& mesh) {
  part.firstEntry = texCoord.value.count;
  loadVerticesAndTriangles(part, mesh, part.firstEntry);
  appendMeshEntries(texCoord.value, mesh.texCoord.value, meshVertexCount(mesh), Vec2<float>{0, 0});
  part.entryEnd = texCoord.value.count;
}

void loadMeshIntoPart(Art& part, Mesh& mesh) {
  part.forgetMeshedPatchesFrom(0);
  if (part.effectiveEffect)
    part.effectiveEffect->loadMesh(part, mesh);
  else
    loadVerticesAndTriangles(part, mesh, 0);
}
