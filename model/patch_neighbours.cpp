// The neighbour searches across patch edges: the edge's control point for a place on it, its twin
// in the model's cage table, and the twin's place on its own patch.

#include "model/patch_neighbours.h"

#include <algorithm>
#include <cmath>

#include "model/cage_block_searches.h"
#include "model/cage_table.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_net.h"

namespace {

int columnsOf(NurbsPatch& patch) {
  return wholeCount(patch.dim.value.x);
}
int rowsOf(NurbsPatch& patch) {
  return wholeCount(patch.dim.value.y);
}

// Calls visit(first, length, centre) for every slot of every face group, in table order; stops and
// answers true as soon as visit does.
template <class Visit>
bool anySlot(M_<CtrlPolyPoint>& table, Visit visit) {
  // A group opens with as many header entries as its first entry's run says, followed by that many
  // edge slots and one centre slot. With a run of 4 at entry 0, the slots begin at entry 4 and the
  // fifth one is the centre.
  for (int start = 0; start < table.count;) {
    const int end = cageGroupEnd(table, start);
    const int corners = table.data[start].run;
    int pos = start + corners;
    for (int k = 0; k <= corners; ++k) {
      const int length = std::max<int>(table.data[pos].run, 0);
      if (visit(pos, length, k == corners)) return true;
      // An empty slot still takes up one entry, so the step is at least 1; stepping by a length of
      // 0 would read the same entry again as the next slot.
      pos += std::max(length, 1);
    }
    start = end;
  }
  return false;
}

// The last entry of the slot that the test accepts; -1 when none does.
template <class Test>
int lastEntryWhere(M_<CtrlPolyPoint>& table, int first, int length, Test test) {
  for (int i = first + length - 1; i >= first; --i)
    if (test(table.data[i])) return i;
  return -1;
}

// The twin of (patch, index) in the first slot that holds it and an entry the test accepts.
template <class Test>
bool findTwin(Quiltex& model, bool edgesOnly, NurbsPatch* patch, int index, Test test, NurbsPatch*& outPatch,
              int& outIndex) {
  M_<CtrlPolyPoint>& table = model.cageTable;
  return anySlot(table, [&](int first, int length, bool centre) {
    if (edgesOnly && centre) return false;
    if (!blockHasPoint(table, first, patch, index)) return false;
    const int twin = lastEntryWhere(table, first, length, test);
    // A slot that holds the point but no acceptable entry does not end the search, because a later
    // slot may hold the point too. The outputs are written only on a match.
    if (twin < 0) return false;
    outPatch = table.data[twin].patch;
    outIndex = table.data[twin].index;
    return true;
  });
}

bool slotsHoldBoth(Quiltex& model, bool centreOnly, NurbsPatch* patch, int index, NurbsPatch* other) {
  M_<CtrlPolyPoint>& table = model.cageTable;
  return anySlot(table, [&](int first, int, bool centre) {
    if (centreOnly && !centre) return false;
    return blockHasPoint(table, first, patch, index) && blockHasPatchEntry(table, first, other);
  });
}

// Whether the edges of a pair meet reversed: a place at t on the first lies at 1 - t on the second.
bool meetsReversed(PatchEdge source, PatchEdge target) {
  // Going once round a patch's border, v falls along uMin and u falls along vMax, while both rise
  // along vMin and uMax. Two patches facing the same way run along their common border in opposite
  // directions, so edges of the same pair meet reversed: uMax to uMin keeps t = 0.25, uMax to uMax
  // gives 0.75.
  switch (source) {
    case PatchEdge::uMin:
    case PatchEdge::vMax:
      return target == PatchEdge::uMin || target == PatchEdge::vMax;
    case PatchEdge::uMax:
    case PatchEdge::vMin:
      return target == PatchEdge::uMax || target == PatchEdge::vMin;
  }
  return false;
}

// The place at t in the segment of the point's row or column on the twin's edge that holds it.
bool placeOnTwin(NurbsPatch& twin, int point, float t, PatchEdge source, bool reversedInside,
                 Vec2<float>& uv) {
  const int u = columnsOf(twin), v = rowsOf(twin);
  if (u < 1 || point < 0 || point >= u * v) return false;
  const int column = point % u, row = point / u;
  PatchEdge target;
  // The columns are tested before the rows, so a twin at a corner of its patch counts as lying on
  // a u edge.
  if (column == 0)
    target = PatchEdge::uMin;
  else if (column == u - 1)
    target = PatchEdge::uMax;
  else if (row == 0)
    target = PatchEdge::vMin;
  else if (row == v - 1)
    target = PatchEdge::vMax;
  else
    return false;  // the twin lies inside its patch
  // Patches with opposite insides run round their borders in opposite senses, which undoes the
  // rule of meetsReversed. The two flips are independent and cancel when both apply: 0.25 becomes
  // 0.75 and then 0.25 again.
  if (reversedInside) t = 1 - t;
  if (meetsReversed(source, target)) t = 1 - t;
  const bool alongV = target == PatchEdge::uMin || target == PatchEdge::uMax;
  const int segments = ((alongV ? v : u) - 1) / 2;
  if (segments < 1) return false;
  // Halving the odd position of a middle point gives its segment. On a u edge with 5 rows there
  // are 2 segments, so row 3 with t = 0.25 gives (1 + 0.25) / 2 = 0.625.
  const float s = (static_cast<float>((alongV ? row : column) / 2) + t) / static_cast<float>(segments);
  switch (target) {
    case PatchEdge::uMin:
      uv = {0, s};
      break;
    case PatchEdge::uMax:
      uv = {1, s};
      break;
    case PatchEdge::vMin:
      uv = {s, 0};
      break;
    case PatchEdge::vMax:
      uv = {s, 1};
      break;
  }
  return true;
}

// Converts the place through the twin that find names.
template <class Find>
bool across(NurbsPatch& patch, PatchEdge edge, Vec2<float> uv, Find find, AcrossEdge& out) {
  // The place becomes a segment's middle point and t, find names that point's twin, and the twin's
  // position turns t into a place on its own patch. A failure at any step leaves out as it was.
  EdgeSegmentPoint at;
  if (!edgeSegmentPoint(patch, edge, uv, at)) return false;
  NurbsPatch* twin = nullptr;
  int point = -1;
  if (!find(at.index, twin, point) || !twin) return false;
  const bool reversedInside = patch.effectiveInsideOut() != twin->effectiveInsideOut();
  Vec2<float> place;
  if (!placeOnTwin(*twin, point, at.t, edge, reversedInside, place)) return false;
  out = {twin, place};
  return true;
}

}  // namespace

// The bounds are strict and a place near a corner lies on two edges: (0, 0) is on both uMin and
// vMin.
bool liesOnEdge(PatchEdge edge, Vec2<float> uv) {
  switch (edge) {
    case PatchEdge::uMin:
      return uv.x < kNearEdgeLow;
    case PatchEdge::uMax:
      return uv.x > kNearEdgeHigh;
    case PatchEdge::vMin:
      return uv.y < kNearEdgeLow;
    case PatchEdge::vMax:
      return uv.y > kNearEdgeHigh;
  }
  return false;
}

bool edgeSegmentPoint(NurbsPatch& patch, PatchEdge edge, Vec2<float> uv, EdgeSegmentPoint& out) {
  const int u = columnsOf(patch), v = rowsOf(patch);
  const bool alongV = edge == PatchEdge::uMin || edge == PatchEdge::uMax;
  const int segments = ((alongV ? v : u) - 1) / 2;
  if (segments < 1) return false;
  const float s = alongV ? uv.y : uv.x;
  // Clamping lets a NaN through, and converting it to int below would be undefined.
  if (std::isnan(s)) return false;
  const float x = std::clamp(s, 0.0f, 1.0f) * static_cast<float>(segments);
  // The end of the edge belongs to the last segment: with 2 segments, s = 1 gives x = 2, held to d
  // = 1 with t = 1.
  const int d = std::min(static_cast<int>(x), segments - 1);
  out.t = x - static_cast<float>(d);
  // For uMax on a patch of 4 columns and 5 rows, v = 0.7 gives x = 1.4, d = 1 and t = 0.4; the
  // middle point is in row 3, at index 3 * 4 + 3 = 15, and step is 4.
  const int along = 2 * d + 1;
  switch (edge) {
    case PatchEdge::uMin:
      out.index = along * u;
      break;
    case PatchEdge::uMax:
      out.index = along * u + u - 1;
      break;
    case PatchEdge::vMin:
      out.index = along;
      break;
    case PatchEdge::vMax:
      out.index = (v - 1) * u + along;
      break;
  }
  out.step = alongV ? u : 1;
  return true;
}

bool findTwinInOtherPatch(Quiltex& model, NurbsPatch* patch, int index, NurbsPatch*& outPatch,
                          int& outIndex) {
  // Entries of the same patch are refused, so a patch closed on itself does not find its own seam
  // here.
  const auto other = [&](const CtrlPolyPoint& e) { return e.patch && e.patch != patch; };
  return findTwin(model, false, patch, index, other, outPatch, outIndex);
}

bool findTwinOnCageEdge(Quiltex& model, NurbsPatch* patch, int index, NurbsPatch*& outPatch, int& outIndex) {
  // Only the point itself is refused, so the twin may belong to the same patch under another
  // index.
  const auto other = [&](const CtrlPolyPoint& e) {
    return e.patch && (e.patch != patch || e.index != index);
  };
  return findTwin(model, true, patch, index, other, outPatch, outIndex);
}

bool groupOfPointHasPatch(Quiltex& model, NurbsPatch* patch, int index, NurbsPatch* other) {
  return slotsHoldBoth(model, false, patch, index, other);
}

bool centreGroupHasPatch(Quiltex& model, NurbsPatch* patch, int index, NurbsPatch* other) {
  return slotsHoldBoth(model, true, patch, index, other);
}

bool findPatchAcrossEdgeAt(Quiltex& model, NurbsPatch& patch, PatchEdge edge, Vec2<float> uv,
                           AcrossEdge& out) {
  const auto find = [&](int point, NurbsPatch*& twin, int& j) {
    return findTwinInOtherPatch(model, &patch, point, twin, j);
  };
  return across(patch, edge, uv, find, out);
}

bool findPatchAcrossEdge(Quiltex& model, NurbsPatch& patch, PatchEdge edge, M_<Vec2<float>>& uvs,
                         M_<NurbsPatch*>& owners, int b) {
  // Both entries are looked up before the search, so a bad b throws even where no neighbour
  // exists. They are rewritten together, and only on success.
  Vec2<float>& uv = uvs[unsigned(b)];
  NurbsPatch*& owner = owners[unsigned(b)];
  AcrossEdge found;
  if (!findPatchAcrossEdgeAt(model, patch, edge, uv, found)) return false;
  uv = found.uv;
  owner = found.patch;
  return true;
}

bool joinAcrossEdge(Quiltex& model, NurbsPatch& patch, PatchEdge edge, Vec2<float> uv, Art& part,
                    int triangle, int corner) {
  const auto find = [&](int point, NurbsPatch*& twin, int& j) {
    return findTwinOnCageEdge(model, &patch, point, twin, j);
  };
  AcrossEdge found;
  // The patch found may be this one, when its own seam is closed.
  if (!across(patch, edge, uv, find, found)) return false;
  return model.findPatchVertexAtUV(*found.patch, found.uv.x, found.uv.y, part, triangle, corner);
}

bool isNeighbourAcrossEdge(Quiltex& model, NurbsPatch& patch, PatchEdge edge, Vec2<float> uv,
                           NurbsPatch* candidate) {
  EdgeSegmentPoint at;
  if (!edgeSegmentPoint(patch, edge, uv, at)) return false;
  // Next to a joint, the joint's own point is one step from the middle one: from index 15 with
  // step 4 it is 11 or 19. This accepts a candidate that shares the joint's centre slot but no
  // slot of the middle point; otherwise the middle point decides.
  if (at.t < kNearEdgeLow && centreGroupHasPatch(model, &patch, at.index - at.step, candidate)) return true;
  if (at.t > kNearEdgeHigh && centreGroupHasPatch(model, &patch, at.index + at.step, candidate)) return true;
  return groupOfPointHasPatch(model, &patch, at.index, candidate);
}
