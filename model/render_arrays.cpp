// A part flattened into a render mesh through its effect: its own vertices as stored, the vertices
// of other parts that its corners use appended once each in the part's frame, and one colour or
// texture coordinate per vertex. A vertex whose corners name different entries is split: each
// further entry gets a copy at the end of the index range, recorded in rc. Vertices no corner uses
// are dropped.
//
// An index outside its list throws that list, as the model code does everywhere; the mesh is then
// partly filled and the caller reports the failure.

#include <cstdint>
#include <unordered_map>

#include "model/art.h"
#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/texture_effect.h"
#include "nodes/mesh.h"

namespace {

uint64_t pairKey(uint32_t a, uint32_t b) {
  return (uint64_t(a) << 32) | b;
}

template <class T>
class Flattening {
 public:
  // The corners' entries are kept in the effect's work list and the per-vertex tables in the part's
  // vertex scratch list, so repeated fills reuse their storage.
  Flattening(Effect& effect, Art& part, Mesh& mesh, const Matrix& inverseWorld, M_<T>& entries,
             M_<T>& perVertex, bool withNormals)
      : part_(part),
        mesh_(mesh),
        inverseWorld_(inverseWorld),
        entries_(entries),
        perVertex_(perVertex),
        withNormals_(withNormals),
        cornerEntries_(effect.workList),
        scratch_(part.vertexScratch) {}

  // The patch (u, v) and patch owner of every mesh vertex go along into uv and owners.
  void keepPatchPlaces(M_<Vec2<float>>& uv, M_<NurbsPatch*>& owners) {
    uv_ = &uv;
    owners_ = &owners;
  }

  void run() {
    copyOwnVertices();
    appendForeignVertices();
    splitByEntry();
    dropUnusedVertices();
  }

 private:
  M_<int>& coordIndex() { return mesh_.coordIndex.value; }

  void copyOwnVertices() {
    const int corners = part_.triangles.count * 3;
    coordIndex().resize(corners);
    cornerEntries_.resize(corners);
    mesh_.coord.value = part_.coord.value;
    mesh_.normal.value = withNormals_ ? part_.normal.value : M_<Vec3<float>>{};
    mesh_.rc.value.resize(0);
    if (!uv_) return;
    uv_->resize(0);
    owners_->resize(0);
    for (int v = 0; v < part_.coord.value.count; ++v) appendPatchPlace(part_, v);
  }

  // A vertex that no patch made (past the patch lists) has the place (0, 0) and no patch.
  void appendPatchPlace(const Art& owner, int vertex) {
    const bool made = vertex < owner.uvCoord.value.count && vertex < owner.vertexPatches.count;
    uv_->append(made ? owner.uvCoord.value.data[vertex] : Vec2<float>{0, 0});
    owners_->append(made ? owner.vertexPatches.data[vertex] : nullptr);
  }

  // Each vertex of another part becomes one appended vertex, numbered in the order of its first
  // corner, transformed from its owner's frame into the part's.
  void appendForeignVertices() {
    std::unordered_map<const Art*, std::unordered_map<int, int>> appended;
    const int corners = coordIndex().count;
    for (int k = 0; k < corners; ++k) {
      const S_Corner& corner = part_.triangles.data[k / 3].corners[k % 3];
      cornerEntries_.data[k] = corner.effectIndex;
      if (!corner.owner) throw &part_.triangles;
      Art& owner = *corner.owner;
      if (corner.vertex < 0 || corner.vertex >= owner.coord.value.count) throw owner.coord.refusing(corner.vertex);
      if (&owner == &part_) {
        coordIndex().data[k] = corner.vertex;
        continue;
      }
      auto [slot, added] = appended[&owner].try_emplace(corner.vertex, mesh_.coord.value.count);
      coordIndex().data[k] = slot->second;
      if (added) appendForeignVertex(owner, corner.vertex);
    }
  }

  void appendForeignVertex(Art& owner, int vertex) {
    const Vec3<float> p = owner.coord.value.data[vertex];
    Vec3<float> world, local;
    Matrix::transformPoint(world, owner.worldMatrix, p.x, p.y, p.z);
    Matrix::transformPoint(local, inverseWorld_, world.x, world.y, world.z);
    mesh_.coord.value.append(local);
    if (uv_) appendPatchPlace(owner, vertex);
    if (!withNormals_) return;
    if (vertex >= owner.normal.value.count) throw owner.normal.refusing(vertex);
    mesh_.normal.value.append(owner.normal.value.data[vertex]);
  }

  // The first entry a vertex meets is its own; every further (vertex, entry) pair gets a copy.
  void splitByEntry() {
    const int vertices = mesh_.coord.value.count;
    M_<int>& firstEntry = scratch_;
    firstEntry.resize(vertices);
    for (int& entry : firstEntry) entry = -1;
    perVertex_.resize(vertices);
    std::unordered_map<uint64_t, int> copies;
    for (int i = 0; i < coordIndex().count; ++i) {
      const int v = coordIndex().data[i], e = cornerEntries_.data[i];
      if (e < 0 || e >= entries_.count) throw &entries_;
      if (firstEntry.data[v] == -1) {
        firstEntry.data[v] = e;
        perVertex_.data[v] = entries_.data[e];
        continue;
      }
      if (firstEntry.data[v] == e) continue;
      auto [slot, added] = copies.try_emplace(pairKey(uint32_t(v), uint32_t(e)), perVertex_.count);
      coordIndex().data[i] = slot->second;
      if (!added) continue;
      perVertex_.append(entries_.data[e]);
      mesh_.rc.value.append(v);
    }
  }

  // Vertices no corner names go; the indices, rc and per-vertex lists close up.
  void dropUnusedVertices() {
    M_<int>& newIndex = scratch_;
    newIndex.resize(perVertex_.count);
    for (int& entry : newIndex) entry = 0;
    for (int v : coordIndex()) newIndex.data[v] = 1;
    int used = 0;
    for (int& entry : newIndex) {
      const int isUsed = entry;
      entry = used;
      used += isUsed;
    }
    const int unused = perVertex_.count - used;
    if (unused == 0) return;
    for (int& v : coordIndex()) v = newIndex.data[v];
    for (int& v : mesh_.rc.value) v = newIndex.data[v];
    for (int i = 0; i < perVertex_.count; ++i) perVertex_.data[newIndex.data[i]] = perVertex_.data[i];
    const int positions = mesh_.coord.value.count;
    const int positionsUsed = positions < perVertex_.count ? newIndex.data[positions] : used;
    closeUp(mesh_.coord.value, newIndex, positions, positionsUsed);
    if (withNormals_) closeUp(mesh_.normal.value, newIndex, positions, positionsUsed);
    if (uv_) {
      closeUp(*uv_, newIndex, positions, positionsUsed);
      closeUp(*owners_, newIndex, positions, positionsUsed);
    }
    perVertex_.resize(used);
  }

  // The first count entries moved to their new places, the list cut to kept entries.
  template <class U>
  static void closeUp(M_<U>& list, const M_<int>& newIndex, int count, int kept) {
    if (list.count < count) throw &list;
    for (int i = 0; i < count; ++i) list.data[newIndex.data[i]] = list.data[i];
    list.resize(kept);
  }

  Art& part_;
  Mesh& mesh_;
  const Matrix& inverseWorld_;
  M_<T>& entries_;
  M_<T>& perVertex_;
  bool withNormals_;
  M_<int>& cornerEntries_;
  M_<int>& scratch_;
  M_<Vec2<float>>* uv_ = nullptr;
  M_<NurbsPatch*>* owners_ = nullptr;
};

// No entries of its own: the part's vertices and the corners' indices as stored.
void fillAsStored(Art& part, Mesh& mesh, bool withNormals) {
  mesh.coord.set(part.coord.value);
  if (withNormals) mesh.normal.set(part.normal.value);
  M_<int>& coordIndex = mesh.coordIndex.value;
  coordIndex.resize(part.triangles.count * 3);
  for (int k = 0; k < coordIndex.count; ++k)
    coordIndex.data[k] = part.triangles.data[k / 3].corners[k % 3].vertex;
}

}  // namespace

void ColorEffect::fillRenderArrays(Art& part, Mesh& mesh, const Matrix& inverseWorld) {
  Flattening<Color3f>(*this, part, mesh, inverseWorld, color.value, mesh.color.value, true).run();
}

void ColorEffect::fillRenderArraysWithoutNormals(Art& part, Mesh& mesh, const Matrix& inverseWorld) {
  Flattening<Color3f>(*this, part, mesh, inverseWorld, color.value, mesh.color.value, false).run();
}

void ColorEffect::fillRenderArraysWithPatchUV(Art& part, Mesh& mesh, const Matrix& inverseWorld,
                                              M_<Vec2<float>>& uv, M_<NurbsPatch*>& owners) {
  Flattening<Color3f> flattening(*this, part, mesh, inverseWorld, color.value, mesh.color.value, false);
  flattening.keepPatchPlaces(uv, owners);
  flattening.run();
}

void TextureEffect::fillRenderArrays(Art& part, Mesh& mesh, const Matrix& inverseWorld) {
  Flattening<Vec2<float>>(*this, part, mesh, inverseWorld, texCoord.value, mesh.texCoord.value, true).run();
}

void TextureEffect::fillRenderArraysWithoutNormals(Art& part, Mesh& mesh, const Matrix& inverseWorld) {
  Flattening<Vec2<float>>(*this, part, mesh, inverseWorld, texCoord.value, mesh.texCoord.value, false).run();
}

void MonoColorEffect::fillRenderArrays(Art& part, Mesh& mesh, const Matrix&) {
  fillAsStored(part, mesh, true);
}

void MonoColorEffect::fillRenderArraysWithoutNormals(Art& part, Mesh& mesh, const Matrix&) {
  fillAsStored(part, mesh, false);
}
