// Deleting triangles: the DelPoly edit, which is also the deletion engine every other deletion runs
// as a worker of its own (the plane and sphere tests, a part's clearing, the model's removal of
// generated or patch triangles); the DelPlane and DelSphere edits; and the clearing of a part.
//
// After deleting, the vertices no triangle uses any more are dropped from every part that owned a
// corner of a deleted triangle, so a deletion never leaves unused vertices behind.

#include "model/triangle_deletion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/debug_log.h"
#include "core/editor_state.h"
#include "edits/edit_operations.h"
#include "edits/mesh_edits.h"
#include "edits/part_corners.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"

namespace {

bool isAscendingInRange(const M_<int>& list, int count) {
  int previous = -1;
  for (int entry : list) {
    if (entry <= previous || entry >= count) return false;
    previous = entry;
  }
  return true;
}

// The list sorted, without repeats, without entries outside [0, count).
M_<int> sortedInRange(const M_<int>& list, int count) {
  if (isAscendingInRange(list, count)) return list;
  std::vector<int> kept;
  kept.reserve(size_t(list.count));
  for (int entry : list)
    if (entry >= 0 && entry < count) kept.push_back(entry);
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  M_<int> sorted;
  sorted.resize(int(kept.size()));
  std::copy(kept.begin(), kept.end(), sorted.begin());
  return sorted;
}

void addOwner(M_<Art*>& owners, Art& owner) {
  // Neighbouring triangles mostly share their owners: the last one listed is checked first.
  if (owners.count != 0 && owners.data[owners.count - 1] == &owner) return;
  for (int i = owners.count - 1; i >= 0; --i)
    if (owners.data[i] == &owner) return;
  owners.append(&owner);
}

void addCornerOwners(M_<Art*>& owners, const S_Triangle& triangle) {
  for (const S_Corner& corner : triangle.corners) addOwner(owners, cornerOwner(corner));
}

// Removes the listed triangles (ascending, in range), collecting the owners of the deleted triangles
// and of every triangle behind the last of them.
void removeTriangles(Art& part, const M_<int>& list, M_<Art*>& owners) {
  M_<S_Triangle>& triangles = part.triangles;
  int write = 0, cursor = 0;
  for (int read = 0; read < triangles.count; ++read) {
    if (cursor < list.count && list.data[cursor] == read) {
      addCornerOwners(owners, triangles.data[read]);
      ++cursor;
      continue;
    }
    if (cursor == list.count) addCornerOwners(owners, triangles.data[read]);
    triangles.data[write++] = triangles.data[read];
  }
  triangles.resize(write);
}

void deleteSortedTriangles(Art& part, const M_<int>& list) {
  if (list.count == 0) return;
  M_<Art*> owners;
  removeTriangles(part, list, owners);
  const bool patchForm = part.model && part.model->bnspe.value;
  for (int i = owners.count - 1; i >= 0; --i) {
    Art& owner = *owners.data[i];
    if (patchForm)
      owner.dropUnreferencedPatchVertices(owner.vertexScratch);
    else
      owner.dropUnreferencedVertices(owner.vertexScratch);
    owner.renumberUserCorners(owner.vertexScratch);
  }
  part.pruneUserParts();
  for (Art* owner : owners)
    if (owner != &part) owner->pruneUserParts();
}

// Marks the vertices named by a corner of one of the part's users as used (0); the others stay 1.
void markUsedVertices(M_<int>& table, Art& part, int count) {
  table.resize(count);
  for (int& entry : table) entry = 1;
  for (int u = part.userParts.count - 1; u >= 0; --u) {
    Art& user = *part.userParts.data[u];
    for (int k = user.triangles.count * 3 - 1; k >= 0; --k) {
      const S_Corner& corner = user.triangles.data[k / 3].corners[k % 3];
      if (corner.owner == &part) table[unsigned(corner.vertex)] = 0;
    }
  }
}

// Turns the marks into the renumbering and moves each kept vertex with move(from, to); a dropped
// vertex's entry is the new index of the last kept vertex before it. Returns the kept count.
template <class Move>
int renumberKept(M_<int>& table, Move move) {
  int dropped = 0;
  for (int k = 0; k < table.count; ++k) {
    if (table.data[k] != 0) {
      table.data[k] = k - 1 - dropped;
      ++dropped;
      continue;
    }
    table.data[k] = k - dropped;
    move(k, k - dropped);
  }
  return table.count - dropped;
}

template <class T>
void moveEntry(M_<T>& list, int from, int to) {
  list[unsigned(to)] = list[unsigned(from)];
}

// A list kept beside the vertices that covers only the first of them (an ImmediatePart of a model
// that keeps its meshes has no (u, v) at all): its entries follow their vertices, and it keeps one
// entry for each kept vertex it covered.
template <class T>
void compactCovered(M_<T>& list, const M_<int>& table) {
  const int covered = std::min(list.count, table.count);
  int kept = 0;
  for (int k = 0; k < covered; ++k)
    if (table.data[k] == kept) moveEntry(list, k, kept++);
  list.resize(kept);
}

}  // namespace

void Art::dropUnreferencedVertices(M_<int>& table) {
  M_<Vec3<float>>& points = coord.value;
  M_<Vec3<float>>& normals = normal.value;
  markUsedVertices(table, *this, points.count);
  const bool hasNormals = normals.count != 0;
  const int kept = renumberKept(table, [&](int from, int to) {
    moveEntry(points, from, to);
    if (hasNormals) moveEntry(normals, from, to);
  });
  points.resize(kept);
  if (hasNormals) normals.resize(kept);
  compactCovered(meshedPatches, table);
}

void Art::dropUnreferencedPatchVertices(M_<int>& table) {
  markUsedVertices(table, *this, coord.value.count);
  const int kept = renumberKept(table, [&](int from, int to) { moveEntry(coord.value, from, to); });
  coord.value.resize(kept);
  compactCovered(uvCoord.value, table);
  compactCovered(vertexPatches, table);
}

// ---------------------------------------------------------------------------
// DelPoly

DelPoly::DelPoly() {
  setFields(&poly, &part, &setup);
}

void DelPoly::doBuild() {
  Art* target = asPart(part.value.get());
  if (!target || poly.value.count == 0) return;
  const M_<int> listed = sortedInRange(poly.value, target->triangles.count);
  if (listed.count != poly.value.count)
    appendDebugLog(String("DelPoly on part ") + target->displayName() + ": " +
                   String(poly.value.count - listed.count) + " entries repeat or lie outside its " +
                   String(target->triangles.count) + " triangles and are passed over");
  deleteSortedTriangles(*target, listed);
}

bool DelPoly::usesPart(Art* target, M_<Art*>&) {
  return target && part.value.get() == target;
}

void DelPoly::run(Art& target, const M_<int>& triangles) {
  if (triangles.count == 0) return;
  struct Release {
    DelPoly& worker;
    ~Release() {
      worker.part.value.release();
      worker.poly.value.resize(0);
    }
  } release{*this};
  part.value = &target;
  poly.value = triangles;
  doBuild();
}

// The deletion nodes each deletion runs, made on first use and kept (editor state: a reset lets them
// go, and the next deletion makes them anew).
struct DeletionWorkers {
  Ptr<DelPoly> listed, xAtMost, xAtLeast, yAtMost, yAtLeast, planeZAtMost, planeZAtLeast, planeXBelow, inSphere,
      clearAll;
};
DeletionWorkers g_deletionWorkers;
EDITOR_STATE(g_deletionWorkers)

namespace {

void runWorker(Ptr<DelPoly>& worker, Art& part, const M_<int>& triangles) {
  if (!worker) worker = new DelPoly();
  worker->run(part, triangles);
}

}  // namespace

void deletePartTriangles(Art& part, const M_<int>& triangles) {
  Ptr<DelPoly>& worker = g_deletionWorkers.listed;
  runWorker(worker, part, triangles);
}

// ---------------------------------------------------------------------------
// The deletion tests

namespace {

enum class CornerFrame { world, inverseWorld };

// One coordinate of the corner's vertex through its owner's matrix; a vertex outside the owner's
// coordinates throws the coordinate list.
float cornerCoordinate(const S_Corner& corner, CornerFrame frame, float Vec3<float>::*axis) {
  Art& owner = cornerOwner(corner);
  const Vec3<float> p = owner.coord.value[unsigned(corner.vertex)];
  Vec3<float> moved;
  Matrix::transformPoint(moved, frame == CornerFrame::world ? owner.worldMatrix : owner.inverseWorldMatrix,
                         p.x, p.y, p.z);
  return moved.*axis;
}

// One coordinate of every vertex of the corners' owners, each worked out once: a vertex is named by
// several corners. Values are those of cornerCoordinate; a corner outside its owner's coordinates
// goes to cornerCoordinate, which throws.
class CornerCoordinates {
 public:
  CornerCoordinates(CornerFrame frame, float Vec3<float>::*axis) : frame_(frame), axis_(axis) {}

  float of(const S_Corner& corner) {
    const std::vector<float>& values = valuesOf(cornerOwner(corner));
    if (corner.vertex < 0 || size_t(corner.vertex) >= values.size()) return cornerCoordinate(corner, frame_, axis_);
    return values[size_t(corner.vertex)];
  }

 private:
  struct OwnerValues {
    const Art* owner;
    std::vector<float> values;
  };

  const std::vector<float>& valuesOf(const Art& owner) {
    if (last_ < owners_.size() && owners_[last_].owner == &owner) return owners_[last_].values;
    for (last_ = 0; last_ < owners_.size(); ++last_)
      if (owners_[last_].owner == &owner) return owners_[last_].values;
    owners_.push_back({&owner, {}});
    std::vector<float>& values = owners_.back().values;
    const Matrix& m = frame_ == CornerFrame::world ? owner.worldMatrix : owner.inverseWorldMatrix;
    values.resize(size_t(owner.coord.value.count));
    for (size_t i = 0; i < values.size(); ++i) {
      const Vec3<float> p = owner.coord.value.data[i];
      Vec3<float> moved;
      Matrix::transformPoint(moved, m, p.x, p.y, p.z);
      values[i] = moved.*axis_;
    }
    return values;
  }

  CornerFrame frame_;
  float Vec3<float>::*axis_;
  std::vector<OwnerValues> owners_;
  size_t last_ = 0;
};

// The part's triangles that test lists, deleted by the worker.
template <class Test>
void deleteTrianglesWhere(Art& part, Ptr<DelPoly>& worker, Test test) {
  M_<int> listed;
  for (int t = 0; t < part.triangles.count; ++t)
    if (test(part.triangles.data[t])) listed.append(t);
  runWorker(worker, part, listed);
}

template <class Side>
void deleteWhereEveryCorner(Art& part, Ptr<DelPoly>& worker, CornerFrame frame, float Vec3<float>::*axis,
                            Side side) {
  CornerCoordinates coordinates(frame, axis);
  deleteTrianglesWhere(part, worker, [&](const S_Triangle& triangle) {
    for (const S_Corner& corner : triangle.corners)
      if (!side(coordinates.of(corner))) return false;
    return true;
  });
}

}  // namespace

void Art::deleteTrianglesWithXAtMost(float c) {
  Ptr<DelPoly>& worker = g_deletionWorkers.xAtMost;
  deleteWhereEveryCorner(*this, worker, CornerFrame::world, &Vec3<float>::x, [c](float v) { return v <= c; });
}

void Art::deleteTrianglesWithXAtLeast(float c) {
  Ptr<DelPoly>& worker = g_deletionWorkers.xAtLeast;
  deleteWhereEveryCorner(*this, worker, CornerFrame::world, &Vec3<float>::x, [c](float v) { return v >= c; });
}

void Art::deleteTrianglesWithYAtMost(float c) {
  Ptr<DelPoly>& worker = g_deletionWorkers.yAtMost;
  deleteWhereEveryCorner(*this, worker, CornerFrame::world, &Vec3<float>::y, [c](float v) { return v <= c; });
}

void Art::deleteTrianglesWithYAtLeast(float c) {
  Ptr<DelPoly>& worker = g_deletionWorkers.yAtLeast;
  deleteWhereEveryCorner(*this, worker, CornerFrame::world, &Vec3<float>::y, [c](float v) { return v >= c; });
}

void Art::deleteTrianglesWithPlaneZAtMost(float c) {
  Ptr<DelPoly>& worker = g_deletionWorkers.planeZAtMost;
  deleteWhereEveryCorner(*this, worker, CornerFrame::inverseWorld, &Vec3<float>::z,
                         [c](float v) { return v <= c; });
}

void Art::deleteTrianglesWithPlaneZAtLeast(float c) {
  Ptr<DelPoly>& worker = g_deletionWorkers.planeZAtLeast;
  deleteWhereEveryCorner(*this, worker, CornerFrame::inverseWorld, &Vec3<float>::z,
                         [c](float v) { return v >= c; });
}

void Art::deleteTrianglesWithPlaneXBelow(float c) {
  Ptr<DelPoly>& worker = g_deletionWorkers.planeXBelow;
  deleteTrianglesWhere(*this, worker, [c](const S_Triangle& triangle) {
    for (const S_Corner& corner : triangle.corners)
      if (cornerCoordinate(corner, CornerFrame::inverseWorld, &Vec3<float>::x) < c) return true;
    return false;
  });
}

void Art::deleteTrianglesInSphere(const Vec3<float>& centre, float radius) {
  Ptr<DelPoly>& worker = g_deletionWorkers.inSphere;
  deleteTrianglesWhere(*this, worker, [&](const S_Triangle& triangle) {
    for (const S_Corner& corner : triangle.corners) {
      Art& owner = cornerOwner(corner);
      if (corner.vertex < 0 || corner.vertex >= owner.coord.value.count) throw &owner.coord;
      const Vec3<float> d = owner.coord.value.data[corner.vertex] - centre;
      if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < radius) return true;
    }
    return false;
  });
}

void Art::snapToPlaneFromBelow() {
  for (int k = triangles.count * 3 - 1; k >= 0; --k) {
    const S_Corner& corner = triangles.data[k / 3].corners[k % 3];
    Art& owner = cornerOwner(corner);
    Vec3<float>& p = owner.coord.value[unsigned(corner.vertex)];
    Vec3<float> world;
    Matrix::transformPoint(world, owner.worldMatrix, p.x, p.y, p.z);
    if (world.x < 0) Matrix::transformPoint(p, owner.inverseWorldMatrix, 0, world.y, world.z);
  }
}

void Art::clampLocalXToZero() {
  for (int k = triangles.count * 3 - 1; k >= 0; --k) {
    const S_Corner& corner = triangles.data[k / 3].corners[k % 3];
    if (corner.owner != this) continue;
    Vec3<float>& p = coord.value[unsigned(corner.vertex)];
    if (p.x > 0) p.x = 0;
  }
}

// ---------------------------------------------------------------------------
// DelPlane and DelSphere

namespace {

// The entries of a part list that are parts, in list order.
M_<Art*> listedParts(const M_<Ptr<Node>>& list) {
  M_<Art*> parts;
  for (Node* node : list)
    if (Art* part = asPart(node)) parts.append(part);
  return parts;
}

}  // namespace

DelPlane::DelPlane() {
  setFields(&orientation, &location, &negX, &posX, &negY, &posY, &negZ, &posZ, &full, &align, &part, &setup);
}

bool DelPlane::usesPart(Art* target, M_<Art*>& relatedParts) {
  return collectPartListIfUsesPart(target, part.value, relatedParts);
}

void DelPlane::deleteFullSide(Art& target) {
  if (negX.value)
    target.deleteTrianglesWithPlaneXBelow(0);
  else if (posX.value)
    target.deleteTrianglesWithXAtLeast(0);
  else if (negY.value)
    target.deleteTrianglesWithYAtMost(0);
  else if (posY.value)
    target.deleteTrianglesWithYAtLeast(0);
  else if (negZ.value)
    target.deleteTrianglesWithPlaneZAtMost(0);
  else if (posZ.value)
    target.deleteTrianglesWithPlaneZAtLeast(0);
}

void DelPlane::deleteWholeSide(Art& target) {
  if (negX.value) {
    target.deleteTrianglesWithXAtMost(0);
    if (align.value) target.snapToPlaneFromBelow();
  } else if (posX.value) {
    target.deleteTrianglesWithXAtLeast(0);
    if (align.value) target.clampLocalXToZero();
  } else if (negY.value) {
    target.deleteTrianglesWithYAtMost(0);
  } else if (posY.value) {
    target.deleteTrianglesWithYAtLeast(0);
  } else if (negZ.value) {
    target.deleteTrianglesWithPlaneZAtMost(0);
  } else if (posZ.value) {
    target.deleteTrianglesWithPlaneZAtLeast(0);
  }
}

void DelPlane::doBuild() {
  const M_<Art*> parts = listedParts(part.value);
  if (parts.count == 0 || !parts.data[0]->model) return;
  Quiltex& model = *parts.data[0]->model;
  const Matrix plane =
      product(translationMatrix(-location.value), rotationMatrix(orientation.value.inverse()));
  // The inverse matrices go back to world-to-local whatever the deletions throw.
  struct RestoreInverse {
    Quiltex& model;
    ~RestoreInverse() { model.updateInverseWorldMatrices(Matrix{}); }
  } restore{model};
  model.updateInverseWorldMatrices(plane);
  if (full.value) {
    for (int i = parts.count - 1; i >= 0; --i) deleteFullSide(*parts.data[i]);
    return;
  }
  const Matrix root = translationMatrix(-location.value);
  model.forEachTopPart([&](Art& top) { top.updateTranslationMatrix(root); });
  for (int i = parts.count - 1; i >= 0; --i) deleteWholeSide(*parts.data[i]);
}

DelSphere::DelSphere() {
  setFields(&location, &radius, &part, &setup);
}

bool DelSphere::usesPart(Art* target, M_<Art*>& relatedParts) {
  return collectPartListIfUsesPart(target, part.value, relatedParts);
}

void DelSphere::doBuild() {
  const M_<Art*> parts = listedParts(part.value);
  for (int i = parts.count - 1; i >= 0; --i)
    parts.data[i]->deleteTrianglesInSphere(location.value, radius.value);
}

// ---------------------------------------------------------------------------
// Clearing a part

bool Art::transferOneSharedVertex(Art& user) {
  for (int t = 0; t < user.triangles.count; ++t) {
    const S_Triangle& triangle = user.triangles.data[t];
    for (int k = 0; k < 3; ++k) {
      if (triangle.corners[k].owner != this) continue;
      bool othersFollow = true;
      for (int j = 0; j < 3; ++j) {
        if (j == k) continue;
        const Art& other = cornerOwner(triangle.corners[j]);
        othersFollow = othersFollow && (&other == this || other.flatIndex >= user.flatIndex);
      }
      if (!othersFollow) continue;
      TransferVertex::transferSingleVertex(*this, user, triangle.corners[k].vertex);
      return true;
    }
  }
  return false;
}

void clearPartGeometry(Art& part) {
  Ptr<DelPoly>& worker = g_deletionWorkers.clearAll;
  M_<int> all;
  all.resize(part.triangles.count);
  for (int t = 0; t < all.count; ++t) all.data[t] = t;
  runWorker(worker, part, all);

  const M_<Art*> users = part.userParts;
  for (int u = 0; u < users.count;) {
    Art& user = *users.data[u];
    if (&user != &part && part.transferOneSharedVertex(user)) {
      u = 0;
      continue;
    }
    ++u;
  }
  // uvCoord and the patch list go too: left longer than the coordinates they would name vertices
  // the part no longer has.
  part.emptyVertexLists();
  if (!part.model) return;
  part.model->rebuildVertexUserLists();
  part.model->rebuildParts();
}

void Art::clearGeometryRecursive() {
  forEachListedChild([](Art& child) { child.clearGeometryRecursive(); });
  clearGeometry();
}
