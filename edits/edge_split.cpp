// The edge tools of the triangle commands: growing the mesh across an edge and splitting an edge at
// its midpoint. Every check (the holder, the effect, the indices) runs before the first change, so a
// refused call leaves the parts as they were.

#include <exception>

#include "edits/part_corners.h"
#include "edits/triangle_topology.h"
#include "model/art.h"
#include "model/effect.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"

namespace {

Vec3<float> worldPoint(const S_Corner& corner) {
  Art& owner = cornerOwner(corner);
  const Vec3<float>& p = owner.coord.value[unsigned(corner.vertex)];
  Vec3<float> world;
  Matrix::transformPoint(world, owner.worldMatrix, p.x, p.y, p.z);
  return world;
}

// A vertex of the part at the world point, with a zero normal and a copy of the vertex colour of
// colourFrom where the part keeps those per vertex; its index.
int appendVertexAt(Art& part, const Vec3<float>& world, const S_Corner* colourFrom) {
  const int n = part.vertexCount();
  Vec3<float> local;
  Matrix::transformPoint(local, part.inverseWorldMatrix, world.x, world.y, world.z);
  part.coord.value.append(local);
  if (part.normal.value.count == n && n > 0) part.normal.value.append(Vec3<float>{0, 0, 0});
  if (colourFrom && colourFrom->owner == &part && part.vertexColors.count == n)
    part.vertexColors.append(Color3f(part.vertexColors[unsigned(colourFrom->vertex)]));
  return n;
}

void listHomeWithOwners(const S_Triangle& triangle) {
  Art& home = firstOwner(triangle);
  for (const S_Corner& corner : triangle.corners) addUser(cornerOwner(corner), home);
}

void appendToHome(const S_Triangle& triangle) {
  Art& home = firstOwner(triangle);
  home.triangles.append(triangle);
  listHomeWithOwners(triangle);
}

const S_Triangle& heldTriangle(Art& part, int t) {
  const S_Triangle& triangle = part.triangles[unsigned(t)];
  if (&firstOwner(triangle) != &part || !hasSplittableEntries(part.effectiveEffect)) throw &part;
  return triangle;
}

// The patch both corners' vertices were generated on, when the owner keeps a (u, v) for every vertex
// (the new vertex can then take one too); null otherwise.
NurbsPatch* sharedPatch(const S_Corner& a, const S_Corner& b, const Art& owner) {
  if (owner.uvCoord.value.count != owner.vertexCount() || owner.vertexPatches.count != owner.vertexCount())
    return nullptr;
  for (const S_Corner* end : {&a, &b})
    if (end->vertex >= end->owner->vertexPatches.count || end->vertex >= end->owner->uvCoord.value.count)
      return nullptr;
  NurbsPatch* patch = a.owner->vertexPatches.data[a.vertex];
  return patch == b.owner->vertexPatches.data[b.vertex] ? patch : nullptr;
}

// Where the edge's midpoint M goes: to the owner of the edge's second end, on the patch both ends
// lie on when the model keeps its vertices on patches (bnspe TRUE) and the owner is no
// ImmediatePart. Such an owner with the ends on no one patch is thrown: a vertex without a (u, v)
// would not survive its next evaluation.
struct MidpointPlan {
  Art* owner = nullptr;
  NurbsPatch* patch = nullptr;
};

MidpointPlan planMidpoint(const S_Corner& a, const S_Corner& b, bool onPatch) {
  Art& owner = cornerOwner(b);
  worldPoint(a);
  worldPoint(b);
  if (!onPatch || dynamic_cast<ImmediatePart*>(&owner)) return {&owner, nullptr};
  NurbsPatch* patch = sharedPatch(a, b, owner);
  if (!patch) throw &owner;
  return {&owner, patch};
}

// M appended as planned: the world midpoint, or the patch point at the midpoint of the ends' (u, v).
// Its index.
int appendEdgeMidpoint(const S_Corner& a, const S_Corner& b, const MidpointPlan& plan) {
  Art& owner = *plan.owner;
  if (NurbsPatch* patch = plan.patch) {
    const Vec2<float> ua = a.owner->uvCoord.value.data[a.vertex], ub = b.owner->uvCoord.value.data[b.vertex];
    const Vec2<float> uv{ua.x - (ua.x - ub.x) * 0.5f, ua.y - (ua.y - ub.y) * 0.5f};
    const int n = owner.vertexCount();
    owner.coord.value.append(patch->pointAtUV(uv.x, uv.y));
    if (owner.normal.value.count == n && n > 0) owner.normal.value.append(Vec3<float>{0, 0, 0});
    owner.uvCoord.value.append(uv);
    owner.vertexPatches.append(patch);
    return n;
  }
  const Vec3<float> pa = worldPoint(a), pb = worldPoint(b);
  const Vec3<float> world{pa.x - (pa.x - pb.x) * 0.5f, pa.y - (pa.y - pb.y) * 0.5f,
                          pa.z - (pa.z - pb.z) * 0.5f};
  return appendVertexAt(owner, world, nullptr);
}

bool sameVertex(const S_Corner& a, const S_Corner& b) {
  return a.owner == b.owner && a.vertex == b.vertex;
}

// The corner of the neighbour where the shared edge starts in the neighbour's own winding; the
// neighbour's holder is thrown when the triangle does not have both ends.
int sharedEdgeStart(const S_Triangle& neighbour, const S_Corner& e0, const S_Corner& e1, Art& holder) {
  for (int k = 0; k < 3; ++k) {
    const S_Corner& from = neighbour.corners[k];
    const S_Corner& to = neighbour.corners[(k + 1) % 3];
    if ((sameVertex(from, e0) && sameVertex(to, e1)) || (sameVertex(from, e1) && sameVertex(to, e0)))
      return k;
  }
  throw &holder;
}

// The triangle split at the corner after start: it keeps (start, M, opposite), and the returned half
// is (M, old corner, opposite).
S_Triangle splitAt(S_Triangle& triangle, int start, const S_Corner& middle) {
  S_Triangle half;
  half.corners[0] = middle;
  half.corners[1] = triangle.corners[(start + 1) % 3];
  half.corners[2] = triangle.corners[(start + 2) % 3];
  triangle.corners[(start + 1) % 3] = middle;
  return half;
}

}  // namespace

void extendAcrossEdge(Art& part, int t, int c) {
  const S_Triangle triangle = heldTriangle(part, t);
  const S_Corner& from = triangle.corners[c];
  const S_Corner& to = triangle.corners[(c + 1) % 3];
  const Vec3<float> a = worldPoint(from), b = worldPoint(to), o = worldPoint(triangle.corners[(c + 2) % 3]);
  const int entry = appendMidpointEntry(part.effectiveEffect, from.effectIndex, to.effectIndex, part);
  const int vertex = appendVertexAt(part, {a.x + b.x - o.x, a.y + b.y - o.y, a.z + b.z - o.z}, &from);
  S_Triangle grown;
  grown.corners[0] = from;
  grown.corners[1] = {&part, vertex, entry};
  grown.corners[2] = to;
  part.triangles.append(grown);
  addUser(part, part);
}

void splitBorderEdge(Art& part, int t, int c, Quiltex& model) {
  const S_Triangle& held = heldTriangle(part, t);
  const S_Corner a = held.corners[c], b = held.corners[(c + 1) % 3];
  worldPoint(held.corners[(c + 2) % 3]);  // checks the third corner before anything changes
  const MidpointPlan plan = planMidpoint(a, b, model.bnspe.value);
  const int entry = appendMidpointEntry(part.effectiveEffect, a.effectIndex, b.effectIndex, part);
  const S_Corner middle{plan.owner, appendEdgeMidpoint(a, b, plan), entry};
  S_Triangle& triangle = part.triangles.data[t];
  const S_Triangle half = splitAt(triangle, c, middle);
  listHomeWithOwners(triangle);
  appendToHome(half);
}

void splitSharedEdge(Art& part, int t, int c, Art& neighbourHolder, int n, bool onPatch) {
  const S_Triangle& held = heldTriangle(part, t);
  const S_Corner e0 = held.corners[c], e1 = held.corners[(c + 1) % 3];
  worldPoint(held.corners[(c + 2) % 3]);
  const S_Triangle& across = neighbourHolder.triangles[unsigned(n)];
  const int start = sharedEdgeStart(across, e0, e1, neighbourHolder);
  const S_Corner q0 = across.corners[start], q1 = across.corners[(start + 1) % 3];
  Effect* neighbourEffect = neighbourHolder.effectiveEffect;
  const bool sharesEntries = neighbourEffect == part.effectiveEffect &&
                             ((q0.effectIndex == e0.effectIndex && q1.effectIndex == e1.effectIndex) ||
                              (q0.effectIndex == e1.effectIndex && q1.effectIndex == e0.effectIndex));
  if (!sharesEntries && !hasSplittableEntries(neighbourEffect)) throw &neighbourHolder;
  if (!sharesEntries) {
    // Checked here, so that neither list grows when the neighbour's entries are bad.
    if (q0.effectIndex < 0 || q0.effectIndex >= neighbourEffect->entryCount() || q1.effectIndex < 0 ||
        q1.effectIndex >= neighbourEffect->entryCount())
      throw &neighbourHolder;
  }
  const MidpointPlan plan = planMidpoint(e0, e1, onPatch);
  const int entry = appendMidpointEntry(part.effectiveEffect, e0.effectIndex, e1.effectIndex, part);
  const int neighbourEntry =
      sharesEntries ? entry
                    : appendMidpointEntry(neighbourEffect, q0.effectIndex, q1.effectIndex, neighbourHolder);
  Art& owner = *plan.owner;
  const int vertex = appendEdgeMidpoint(e0, e1, plan);
  S_Triangle& triangle = part.triangles.data[t];
  const S_Triangle half = splitAt(triangle, c, {&owner, vertex, entry});
  S_Triangle& neighbour = neighbourHolder.triangles.data[n];
  const S_Triangle neighbourHalf = splitAt(neighbour, start, {&owner, vertex, neighbourEntry});
  listHomeWithOwners(triangle);
  listHomeWithOwners(neighbour);
  appendToHome(half);
  appendToHome(neighbourHalf);
}

Art& findPartOfVertexAfter(Quiltex& model, int i, int n) {
  for (int j = i + 1; j < model.flatParts.count; ++j) {
    Art& part = *model.flatParts.data[j];
    if (n >= part.firstVertex && n < part.vertexEnd) return part;
  }
  if (std::current_exception()) std::rethrow_exception(std::current_exception());
  throw &model.flatParts;
}
