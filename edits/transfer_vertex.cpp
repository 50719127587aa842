// Vertex transfers: a run of a source part's vertices moves into a destination part while every
// triangle keeps using them. The corners on moved vertices are rewritten to the destination, the
// source's remaining vertices renumbered, and the triangles that then break the ownership rule move
// to the first of their corner owners. TransferOwnership hands consecutive runs of a source's
// vertices to a list of destinations.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "core/debug_log.h"
#include "edits/close_points.h"
#include "edits/mesh_edits.h"
#include "edits/part_corners.h"
#include "model/art.h"
#include "model/marked_parts.h"
#include "model/picked_vertex.h"
#include "model/quiltex.h"

TransferVertex::TransferVertex() {
  setFields(&fromVertex, &numOf, &qty, &beginSP, &source, &dest, &setup);
}

bool TransferVertex::usesPart(Art* target, M_<Art*>&) {
  return target && (source.value.get() == target || dest.value.get() == target);
}

void TransferVertex::doBuild() {
  Art* from = asPart(source.value.get());
  Art* to = asPart(dest.value.get());
  if (!from || !to || from == to || !from->model || from->model != to->model) return;
  if (qty.value < 0 || fromVertex.value < 0) {
    appendDebugLog(String("TransferVertex from part ") + from->displayName() +
                   ": a negative qty or fromVertex moves nothing");
    return;
  }
  int64_t start = int64_t(qty.value) * fromVertex.value;
  if (beginSP.value && start > 0) start = start + 1 - qty.value;
  int64_t count = numOf.value < 0 ? int64_t(INT_MAX) : int64_t(numOf.value) * qty.value;
  if (beginSP.value && start == 0) count = count + 1 - qty.value;
  const int64_t available = from->vertexCount() - start;
  if (available < 0) return;
  count = std::clamp<int64_t>(count, 0, available);
  const int first = int(start), end = int(start + count);
  if (from->flatIndex < to->flatIndex && to->vertexCount() > 0)
    prependRange(*to, *from, first, end, int(count));
  else
    appendRange(*from, *to, first, end, int(count));
}

namespace {

// Every corner of the source's users on the source: a vertex of the run goes to the destination as
// movedTo(v), a later one moves down by count.
template <class MovedTo>
void rewriteSourceCorners(Art& from, Art& to, int start, int end, int count, MovedTo movedTo) {
  for (int u = from.userParts.count - 1; u >= 0; --u) {
    Art& user = *from.userParts.data[u];
    for (int k = user.triangles.count * 3 - 1; k >= 0; --k) {
      S_Corner& corner = user.triangles.data[k / 3].corners[k % 3];
      if (corner.owner != &from) continue;
      if (corner.vertex >= start && corner.vertex < end) {
        corner.owner = &to;
        corner.vertex = movedTo(corner.vertex);
      } else if (corner.vertex >= end) {
        corner.vertex -= count;
      }
    }
  }
}

// The list without its entries [start, end).
template <class T>
void removeRun(M_<T>& list, int start, int end) {
  if (start >= list.count) return;
  list.eraseRange(start, std::min(end, list.count) - start);
}

// Entries [start, end) of from appended to to; entries past from's end are not there to move.
template <class T>
void appendRun(M_<T>& to, const M_<T>& from, int start, int end) {
  for (int v = start; v < end && v < from.count; ++v) to.append(from.data[v]);
}

}  // namespace

void TransferVertex::appendRange(Art& from, Art& to, int start, int end, int count) {
  if (count == 0) return;
  const int base = to.vertexCount();
  rewriteSourceCorners(from, to, start, end, count, [&](int v) { return base + v - start; });
  appendRun(to.coord.value, from.coord.value, start, end);
  // The kept coordinates move down with their vertices also where the patches place the points again:
  // a vertex no patch evaluates (one outside its patch's domain, an immediate part's) keeps its point.
  removeRun(from.coord.value, start, end);
  removeRun(from.meshedPatches, start, end);
  if (from.model->bnspe.value) {
    appendRun(to.uvCoord.value, from.uvCoord.value, start, end);
    appendRun(to.vertexPatches, from.vertexPatches, start, end);
    removeRun(from.uvCoord.value, start, end);
    removeRun(from.vertexPatches, start, end);
  }
  from.rehomeUserTriangles();
}

void TransferVertex::prependRange(Art& to, Art& from, int start, int end, int count) {
  if (count == 0) return;
  for (int u = to.userParts.count - 1; u >= 0; --u)
    for (S_Triangle& triangle : to.userParts.data[u]->triangles)
      for (S_Corner& corner : triangle.corners)
        if (corner.owner == &to) corner.vertex += count;
  rewriteSourceCorners(from, to, start, end, count, [&](int v) { return v - start; });
  M_<Vec3<float>> moved;
  appendRun(moved, from.coord.value, start, end);
  moved.appendArray(to.coord.value);
  to.coord.value = moved;
  shiftMeshedPatchesUp(to, count);
  removeRun(from.coord.value, start, end);
  removeRun(from.meshedPatches, start, end);
  from.rehomeUserTriangles();
}

void TransferVertex::transferSingleVertex(Art& from, Art& to, int vertex) {
  Vec3<float>& p = from.coord.value[unsigned(vertex)];
  Vec3<float> world;
  Matrix::transformPoint(world, from.worldMatrix, p.x, p.y, p.z);
  Matrix::transformPoint(p, to.inverseWorldMatrix, world.x, world.y, world.z);
  Ptr<TransferVertex> transfer = new TransferVertex();
  transfer->fromVertex.value = vertex;
  transfer->numOf.value = 1;
  transfer->source.value = &from;
  transfer->dest.value = &to;
  transfer->doBuild();
}

void transferCloseVertices(Art& a, Art& b, float range) {
  std::vector<int> near;
  for (bool moved = true; moved;) {
    moved = false;
    M_<Vec3<float>> aPoints = a.coord.value, bPoints = b.coord.value;
    Matrix::transformPoints(a.worldMatrix, aPoints);
    Matrix::transformPoints(b.worldMatrix, bPoints);
    const ClosePoints grid(aPoints, range);
    for (int i = 0; i < bPoints.count && !moved; ++i) {
      grid.near(bPoints.data[i], near);
      for (int j : near) {
        // Equal indices name one vertex only within one part.
        if (&a == &b && j == i) continue;
        TransferVertex::transferSingleVertex(a, b, j);
        moved = true;
        break;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// TransferOwnership

TransferOwnership::TransferOwnership() {
  setFields(&numOf, &qty, &beginSP, &source, &dest, &setup);
}

bool TransferOwnership::usesPart(Art* target, M_<Art*>& relatedParts) {
  if (target && source.value.get() == target) return true;
  return collectPartListIfUsesPart(target, dest.value, relatedParts);
}

Art* TransferOwnership::currentDestPart() {
  if (elementIndices.count == 0) throw this;
  const int row = elementIndices.data[0];
  if (row < 0 || row >= dest.value.count) return nullptr;
  return asPart(dest.value.data[row].get());
}

void TransferOwnership::markCurrentPart() {
  highlightOnlyMarkedPart(dest.value, elementIndices[0u]);
}

int TransferOwnership::markedPartIndex() {
  flagModelOfFirstMarkedPart(dest.value);
  const int entry = elementIndices[0u];
  if (entry < 0 || entry >= dest.value.count) return -1;
  return beginSP.value ? entry + 1 : entry;
}

// The length arrows of the numOf/qty rows keep the two lists parallel: up repeats the current row
// after it and moves onto the copy (an empty list starts with the row 0, 1), down removes it.
bool TransferOwnership::changeGroupLength(int firstField, int part) {
  if (field(firstField) != &numOf) return false;
  M_<int>& rows = numOf.value;
  M_<int>& sizes = qty.value;
  if (rows.count != sizes.count) return false;  // the plain rules even out uneven rows
  int group = propertiesAt(firstField).group;
  const auto select = [&](int index) {
    int value = std::max(index, 0);
    setFieldInt(group, value);
  };
  if (part == 1 && rows.count == 0) {
    rows.append(0);
    sizes.append(1);
    select(0);
    return true;
  }
  const int i = fieldInt(group);
  if (part == 1) {
    if (i < 0 || i >= rows.count) return true;
    rows.insert(i, rows.data[i]);
    sizes.insert(i, sizes.data[i]);
    select(i + 1);
    return true;
  }
  if (rows.count == 0) return true;
  const int removed = std::clamp(i, 0, rows.count - 1);
  rows.erase(removed);
  sizes.erase(removed);
  select(std::min(removed, rows.count - 1));
  return true;
}

namespace {

int clampToInt(int64_t value) {
  return int(std::clamp<int64_t>(value, 0, INT_MAX));
}

}  // namespace

void TransferOwnership::doBuild() {
  if (!g_joinEdits) return;
  Art* from = asPart(source.value.get());
  if (!from) return;
  Ptr<TransferVertex> transfer = new TransferVertex();
  transfer->source.value = from;
  transfer->beginSP.value = beginSP.value;
  const int rows = std::min(numOf.value.count, dest.value.count);
  for (int i = 0; i < rows; ++i) {
    int& runs = numOf.value.data[i];
    int& size = qty.value[unsigned(i)];
    if (runs < 0) runs = 0;
    if (size < 0) size = 0;
    int64_t count = int64_t(size) * runs;
    if (i == 0 && beginSP.value && count > 0) count = count - size + 1;
    transfer->numOf.value = clampToInt(count);
    Art* to = asPart(dest.value.data[i].get());
    if (to == from) {
      transfer->fromVertex.value = clampToInt(int64_t(transfer->fromVertex.value) + count);
    } else if (to) {
      transfer->dest.value = to;
      transfer->doBuild();
    }
    transfer->beginSP.value = false;
  }
  if (dest.value.count > numOf.value.count) {
    Art* rest = asPart(dest.value.data[numOf.value.count].get());
    if (rest && rest != from) {
      transfer->numOf.value = -1;
      transfer->dest.value = rest;
      transfer->doBuild();
    }
  }
  Quiltex* model = from->model;
  if (model && !model->ownershipEditMarker && selectedPartKeepsPickedVertex(*model))
    model->ownershipEditMarker = this;
}
