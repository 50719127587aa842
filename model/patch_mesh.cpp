// A patch's mesh in the model's parts: taking it out again (before it is generated anew or when the
// patch goes), handing its edge vertices over to the patch across the edge, joining coinciding edge
// vertices, and finding the triangles that run across a seam between patches. Also the re-meshing of
// one patch outside a full build cycle. The patch across an edge is found through the model's cage
// (model/patch_neighbours.cpp).
//
// ImmediateParts keep their meshes: the walks here pass over them.

#include "model/patch_mesh.h"

#include <algorithm>
#include <cmath>

#include "model/art.h"
#include "model/cage_table.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/triangle_deletion.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr float kNearZero = kNearEdgeLow;
constexpr float kNearOne = kNearEdgeHigh;

bool keepsItsMesh(const Art& part) {
  return part.typeId() == ImmediatePart::classTypeId;
}

// The patch that generated the corner's vertex; an ordinary vertex throws the owner's patch list.
NurbsPatch* generatingPatch(const S_Corner& corner) {
  return corner.owner->vertexPatches[unsigned(corner.vertex)];
}

Vec2<float> cornerUV(const S_Corner& corner) {
  return corner.owner->uvCoord.value[unsigned(corner.vertex)];
}

}  // namespace

void Quiltex::handOverPatchEdgeVertices(NurbsPatch& patch) {
  for (int p = flatParts.count - 1; p >= 0; --p) {
    Art& part = *flatParts.data[p];
    if (keepsItsMesh(part)) continue;
    for (int i = part.vertexPatches.count - 1; i >= 0; --i) {
      if (part.vertexPatches.data[i] != &patch) continue;
      const Vec2<float> uv = part.uvCoord.value[unsigned(i)];
      for (PatchEdge edge : kPatchEdges)
        if (liesOnEdge(edge, uv) &&
            findPatchAcrossEdge(*this, patch, edge, part.uvCoord.value, part.vertexPatches, i))
          break;
    }
  }
}

void Quiltex::joinPatchEdgeVertices(NurbsPatch& patch) {
  for (int p = flatParts.count - 1; p >= 0; --p) {
    Art& part = *flatParts.data[p];
    if (keepsItsMesh(part)) continue;
    for (int k = part.triangles.count * 3 - 1; k >= 0; --k) {
      const S_Corner corner = part.triangles.data[k / 3].corners[k % 3];
      if (generatingPatch(corner) != &patch) continue;
      const Vec2<float> uv = cornerUV(corner);
      for (PatchEdge edge : kPatchEdges)
        if (liesOnEdge(edge, uv) && joinAcrossEdge(*this, patch, edge, uv, part, k / 3, k % 3)) break;
    }
  }
}

bool Quiltex::findPatchVertexAtUV(NurbsPatch& patch, float u, float v, Art& part, int triangle, int corner) {
  for (int p = flatParts.count - 1; p >= 0; --p) {
    Art& holder = *flatParts.data[p];
    if (keepsItsMesh(holder)) continue;
    for (int k = holder.triangles.count * 3 - 1; k >= 0; --k) {
      if (&holder == &part && k == triangle * 3 + corner) continue;
      const S_Corner found = holder.triangles.data[k / 3].corners[k % 3];
      if (generatingPatch(found) != &patch) continue;
      const Vec2<float> uv = cornerUV(found);
      if (!(std::fabs(uv.x - u) < kNearZero) || !(std::fabs(uv.y - v) < kNearZero)) continue;
      const S_Corner& given = part.triangles[unsigned(triangle)].corners[corner];
      Art::joinVertices(*given.owner, given.vertex, *found.owner, found.vertex);
      return true;
    }
  }
  return false;
}

namespace {

// The triangles of the part that test lists; deleted together.
template <class Test>
void deleteTrianglesWhere(Art& part, Test test) {
  M_<int> listed;
  for (int t = 0; t < part.triangles.count; ++t)
    if (test(part.triangles.data[t])) listed.append(t);
  if (listed.count != 0) deleteListedTriangles(part, listed);
}

bool nearZero(float x) {
  return x < kNearZero;
}
bool nearOne(float x) {
  return x > kNearOne;
}

// P with Q and R at one of the patch's corners, along the two borders that meet there.
bool cornerAlongBorder(Vec2<float> p, Vec2<float> q, Vec2<float> r) {
  if (nearZero(p.x) && nearZero(p.y))
    return (nearZero(q.y) && nearZero(r.x)) || (nearZero(r.y) && nearZero(q.x));
  if (nearZero(p.y) && nearOne(p.x))
    return (nearZero(q.y) && nearOne(r.x)) || (nearZero(r.y) && nearOne(q.x));
  if (nearOne(p.x) && nearOne(p.y)) return (nearOne(q.y) && nearOne(r.x)) || (nearOne(r.y) && nearOne(q.x));
  if (nearOne(p.y) && nearZero(p.x))
    return (nearOne(q.y) && nearZero(r.x)) || (nearOne(r.y) && nearZero(q.x));
  return false;
}

}  // namespace

bool isAlongBorder(Vec2<float> a, Vec2<float> b, Vec2<float> c) {
  return cornerAlongBorder(a, b, c) || cornerAlongBorder(b, a, c) || cornerAlongBorder(c, b, a);
}

namespace {

// The first edge of the corner's patch that the corner lies on and whose neighbour test accepts the
// candidate, with the corner's place mapped across it; false when no edge accepts it, or the place
// does not map.
bool acceptedAcrossEdge(Quiltex& model, NurbsPatch& owner, Vec2<float> uv, NurbsPatch& candidate,
                        Vec2<float>& mapped) {
  for (PatchEdge edge : kPatchEdges) {
    if (!liesOnEdge(edge, uv) || !isNeighbourAcrossEdge(model, owner, edge, uv, &candidate)) continue;
    AcrossEdge across;
    if (!findPatchAcrossEdgeAt(model, owner, edge, uv, across)) return false;
    mapped = across.uv;
    return true;
  }
  return false;
}

}  // namespace

// Corners are walked last first; each must lie on an edge whose neighbour accepts it for the patch.
bool isSeamTriangle(Quiltex& model, const S_Triangle& triangle, NurbsPatch& patch) {
  Vec2<float> mapped[3];
  NurbsPatch* previous = nullptr;
  int repeats = 0;
  for (int c = 2; c >= 0; --c) {
    const S_Corner& corner = triangle.corners[c];
    NurbsPatch* owner = generatingPatch(corner);
    if (!owner) return false;  // a vertex of no patch lies on no patch's edge
    if (c < 2 && owner == previous) ++repeats;
    previous = owner;
    if (!acceptedAcrossEdge(model, *owner, cornerUV(corner), patch, mapped[c])) return false;
  }
  if (repeats != 2) return true;
  return isAlongBorder(mapped[0], mapped[1], mapped[2]);
}

void Quiltex::deletePatchTriangles(NurbsPatch& patch) {
  for (int p = flatParts.count - 1; p >= 0; --p) {
    Art& part = *flatParts.data[p];
    if (keepsItsMesh(part)) continue;
    deleteTrianglesWhere(part, [&](const S_Triangle& triangle) {
      for (const S_Corner& corner : triangle.corners)
        if (generatingPatch(corner) == &patch) return true;
      return false;
    });
  }
}

namespace {

// The seam triangles towards the patch among those the candidate test lets through.
template <class Candidate>
void deleteSeamTrianglesWhere(Quiltex& model, NurbsPatch& patch, Candidate candidate) {
  for (int p = model.flatParts.count - 1; p >= 0; --p) {
    Art& part = *model.flatParts.data[p];
    if (keepsItsMesh(part)) continue;
    deleteTrianglesWhere(part, [&](const S_Triangle& triangle) {
      return candidate(triangle) && isSeamTriangle(model, triangle, patch);
    });
  }
}

}  // namespace

void Quiltex::deleteSeamTriangles(NurbsPatch& patch) {
  deleteSeamTrianglesWhere(*this, patch, [](const S_Triangle&) { return true; });
}

void Quiltex::removePatchMesh(NurbsPatch& patch) {
  handOverPatchEdgeVertices(patch);
  deletePatchTriangles(patch);
  deleteSeamTriangles(patch);
}

void Quiltex::clearSyncedPatchParts() {
  for (int p = flatParts.count - 1; p >= 0; --p) {
    Art& part = *flatParts.data[p];
    if (part.vertexPatches.count == 0 || keepsItsMesh(part)) continue;
    NurbsPatch* first = part.vertexPatches.data[0];
    if (first && first->sync.value) part.clearGeometry();
  }
}

void Quiltex::deleteOrphanPatchTriangles() {
  const LivePatches live(patches);
  // Neighbouring corners mostly name one patch: the last one found standing is not looked up again.
  const NurbsPatch* lastLive = nullptr;
  for (int p = flatParts.count - 1; p >= 0; --p) {
    Art& part = *flatParts.data[p];
    if (keepsItsMesh(part)) continue;
    deleteTrianglesWhere(part, [&](const S_Triangle& triangle) {
      for (const S_Corner& corner : triangle.corners) {
        const Art& owner = *corner.owner;
        if (corner.vertex < 0 || corner.vertex >= owner.vertexPatches.count) return true;
        const NurbsPatch* patch = owner.vertexPatches.data[corner.vertex];
        if (patch == lastLive) continue;
        if (!live.standsInList(patch)) return true;
        lastLive = patch;
      }
      return false;
    });
  }
}

// ---------------------------------------------------------------------------
// Re-meshing one patch

namespace {

// The patch's model when it re-meshes from its Stems: bnspe TRUE and a Stem first in its stem list.
Quiltex* remeshingModel(NurbsPatch& patch) {
  auto* owner = dynamic_cast<Quiltex*>(patch.model);
  if (!owner || !owner->bnspe.value || patch.stem.value.count == 0) return nullptr;
  return asStem(patch.stem.value[0u]) ? owner : nullptr;
}

}  // namespace

void NurbsPatch::remeshFromStem() {
  Quiltex* owner = remeshingModel(*this);
  if (!owner) return;
  owner->removePatchMesh(*this);
  doBuild();
  owner->meshDirty = true;
}

FreshRemeshPass::FreshRemeshPass(Quiltex& model) : model_(model) {
  readCageTable();
}

void FreshRemeshPass::readCageTable() {
  M_<CtrlPolyPoint>& table = model_.cageTable;
  tableData_ = table.data;
  tableCount_ = table.count;
  partners_.clear();
  std::vector<const NurbsPatch*> inSlot;
  forEachCageGroup(table, [&](int start) {
    const int corners = table.data[start].run;
    int pos = start + corners;
    for (int k = 0; k <= corners; ++k) {
      const int length = std::max<int>(table.data[pos].run, 0);
      inSlot.clear();
      for (int i = pos; i < pos + length; ++i)
        if (table.data[i].patch) inSlot.push_back(table.data[i].patch);
      std::sort(inSlot.begin(), inSlot.end());
      inSlot.erase(std::unique(inSlot.begin(), inSlot.end()), inSlot.end());
      if (inSlot.size() > 1)
        for (const NurbsPatch* a : inSlot)
          for (const NurbsPatch* b : inSlot)
            if (a != b) partners_[a].push_back(b);
      pos += std::max(length, 1);
    }
  });
  for (auto& [patch, list] : partners_) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
}

void FreshRemeshPass::remesh(NurbsPatch& patch) {
  Quiltex* owner = remeshingModel(patch);
  if (!owner) return;
  if (owner != &model_ || !built_.insert(&patch).second) {
    patch.remeshFromStem();
    return;
  }
  if (model_.cageTable.data != tableData_ || model_.cageTable.count != tableCount_) readCageTable();
  const auto found = partners_.find(&patch);
  if (found != partners_.end()) {
    const std::vector<const NurbsPatch*>& partners = found->second;
    // The seam test starts with corner 2, whose patch must share a slot with this one.
    deleteSeamTrianglesWhere(model_, patch, [&](const S_Triangle& triangle) {
      return std::binary_search(partners.begin(), partners.end(), generatingPatch(triangle.corners[2]));
    });
  }
  patch.doBuild();
  model_.meshDirty = true;
}

void NurbsPatch::remeshSyncedStem() {
  Quiltex* owner = remeshingModel(*this);
  if (!owner || !sync.value) return;
  doBuild();
  owner->meshDirty = true;
}

// ---------------------------------------------------------------------------
// Part mesh helpers

void Art::joinVertices(Art& keptOwner, int kept, Art& joinedOwner, int joined) {
  if (&keptOwner == &joinedOwner && kept == joined) return;
  for (Art* user : joinedOwner.userParts) {
    bool uses = false;
    for (S_Triangle& triangle : user->triangles)
      for (S_Corner& corner : triangle.corners)
        if (corner.owner == &joinedOwner && corner.vertex == joined) {
          corner.owner = &keptOwner;
          corner.vertex = kept;
          uses = true;
        }
    if (!uses) continue;
    bool listed = false;
    for (Art* known : keptOwner.userParts) listed = listed || known == user;
    if (!listed) keptOwner.userParts.append(user);
  }
}
