/*
 * Scans blocks of the cage table through one shared backward loop, to which each block search
 * hands a small test that compares entries and records its hit. The face-level searches sit on
 * top: they go through the face groups, step from slot to slot inside a group, and run the block
 * searches there. CageSlotFaces holds a map from point to face starts, filled once by its
 * constructor, so it must be rebuilt after the table changes. With it the searches visit just the
 * listed faces; without it they go over the whole table. traceCageEdgeTo combines these into one
 * step of a walk that the callback in its trace carries on.
 */
#include "model/cage_block_searches.h"

#include <algorithm>
#include <cstdlib>

#include "model/cage_table.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"

namespace {

// Calls test on the block's entries from the last to the first until it returns true.
template <class Test>
bool anyBlockEntry(M_<CtrlPolyPoint>& table, int block, Test test) {
  const int length = table[unsigned(block)].run;
  if (length <= 0) return false;
  // The value is dropped: this checked access throws when the block runs past the table, which
  // lets the loop below read data unchecked. For block 10 with run 3 it checks entry 12, then the
  // loop reads 12, 11 and 10.
  table[unsigned(block + length - 1)];
  for (int i = block + length - 1; i >= block; --i)
    if (test(table.data[i])) return true;
  return false;
}

// The index distance between a point and the one in the next row. A null patch gives 0 instead of
// being dereferenced.
int columnsOf(NurbsPatch* patch) {
  return patch ? int(patch->dim.value.x) : 0;
}

// The counter takes the signed index difference, not a count of steps: with 5 columns, a row step
// from cursor 7 to entry 12 adds 5, and one to entry 2 subtracts 5. The cursor moves just before
// the scan ends, so no later entry is compared with the moved cursor. Without a match, cursor,
// counter and wentLower keep their values.
bool stepTo(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch, int& cursor, int& counter, bool& wentLower,
            int step) {
  return anyBlockEntry(table, block, [&](const CtrlPolyPoint& entry) {
    if (entry.patch != patch) return false;
    const int delta = int(entry.index) - cursor;
    if (delta != step && delta != -step) return false;
    cursor = entry.index;
    counter += delta;
    wentLower = delta < 0;
    return true;
  });
}

// Calls visit(first, length, slot) for every slot of every face group: slot n is the centre.
template <class Visit>
void forEachSlot(M_<CtrlPolyPoint>& table, Visit visit) {
  forEachCageGroup(table, [&](int start) {
    const int corners = table.data[start].run;
    int pos = start + corners;
    for (int k = 0; k <= corners; ++k) {
      visit(start, pos, k, corners);
      // An empty slot has run 0 but still fills one entry, hence the minimum of 1. For a
      // four-cornered face at 20 the slots begin at 24; with runs 3, 0 and 2 the next ones begin
      // at 27, 28 and 30.
      pos += std::max<int>(table.data[pos].run, 1);
    }
  });
}

}  // namespace

bool blockHasPoint(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch, int index) {
  return anyBlockEntry(table, block,
                       [&](const CtrlPolyPoint& entry) { return entry.patch == patch && entry.index == index; });
}

bool blockHasPatchEntry(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch) {
  return anyBlockEntry(table, block, [&](const CtrlPolyPoint& entry) { return entry.patch == patch; });
}

int blockIndexOfPatch(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch) {
  int found = -1;
  anyBlockEntry(table, block, [&](const CtrlPolyPoint& entry) {
    if (entry.patch == patch) found = entry.index;
    return entry.patch == patch;
  });
  return found;
}

int blockGridNeighbour(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch, int index, bool alongRow) {
  const int step = alongRow ? 1 : columnsOf(patch);
  int found = -1;
  anyBlockEntry(table, block, [&](const CtrlPolyPoint& entry) {
    // Both directions count: from index 7 in a patch of 5 columns, the search across rows takes 2
    // or 12, whichever stands later in the block.
    if (entry.patch != patch || std::abs(int(entry.index) - index) != step) return false;
    found = entry.index;
    return true;
  });
  return found;
}

bool blockNearestIndexOfPatch(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch, int target, int& out) {
  bool any = false;
  int best = 0;
  anyBlockEntry(table, block, [&](const CtrlPolyPoint& entry) {
    if (entry.patch != patch) return false;
    const int distance = std::abs(int(entry.index) - target);
    if (!any || distance < best) {
      best = distance;
      out = entry.index;
    }
    any = true;
    // Returning false even after a match keeps the scan going through the whole block, since a
    // nearer index may still come. On a tie the entry met first stays: for target 6, a last entry
    // 8 is not replaced by an earlier 4.
    return false;
  });
  return any;
}

bool blockGridStep(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch, int index, NurbsPatch* other,
                   int otherIndex, int& out) {
  const int u = columnsOf(patch);
  return anyBlockEntry(table, block, [&](const CtrlPolyPoint& entry) {
    // The excluded point matters only when other is the same patch, because entries of different
    // patches are already refused.
    if (entry.patch != patch || (entry.patch == other && entry.index == otherIndex)) return false;
    const int delta = std::abs(int(entry.index) - index);
    if (delta != 1 && delta != u) return false;
    out = entry.index;
    return true;
  });
}

bool blockRowStep(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch, int& cursor, int& counter,
                  bool& wentLower) {
  return stepTo(table, block, patch, cursor, counter, wentLower, columnsOf(patch));
}

bool blockColumnStep(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch, int& cursor, int& counter,
                     bool& wentLower) {
  return stepTo(table, block, patch, cursor, counter, wentLower, 1);
}

NurbsPatch* blockFindOtherPatch(M_<CtrlPolyPoint>& table, int block, NurbsPatch* excluded,
                                const std::function<bool(NurbsPatch*)>& test) {
  NurbsPatch* found = nullptr;
  anyBlockEntry(table, block, [&](const CtrlPolyPoint& entry) {
    // Null patches are dropped before the test runs, so the callback need not handle them. It may
    // be asked about the same patch more than once.
    if (!entry.patch || entry.patch == excluded || !test(entry.patch)) return false;
    found = entry.patch;
    return true;
  });
  return found;
}

NurbsPatch* findNeighbourAcrossEdge(M_<CtrlPolyPoint>& table, int blockA, int blockB, NurbsPatch* current,
                                    int& indexA, int& indexB) {
  // Each candidate from block A is looked up in block B before it is accepted, so both indices
  // below are certain to be found. When no patch qualifies, indexA and indexB stay unwritten.
  NurbsPatch* other = blockFindOtherPatch(table, blockA, current, [&](NurbsPatch* candidate) {
    return blockIndexOfPatch(table, blockB, candidate) >= 0;
  });
  if (!other) return nullptr;
  indexA = blockIndexOfPatch(table, blockA, other);
  indexB = blockIndexOfPatch(table, blockB, other);
  return other;
}

bool isCentreOfManyCorneredRun(Quiltex& model, NurbsPatch* patch, int index) {
  bool found = false;
  forEachSlot(model.cageTable, [&](int, int first, int slot, int corners) {
    if (slot == corners && corners != 4 && blockHasPoint(model.cageTable, first, patch, index)) found = true;
  });
  return found;
}

// An entry is read only once its patch is known to be one of the model's (a table read from a file or
// left by a removed patch may name another), and only inside a group that ends inside the table.
bool cageTableHasInvalidPoint(Quiltex& model) {
  M_<CtrlPolyPoint>& table = model.cageTable;
  const LivePatches live(model.patches);
  const auto invalid = [&](const CtrlPolyPoint& entry) {
    return !live.standsInList(entry.patch) || entry.index >= entry.patch->cpIndex.value.count;
  };
  try {
    bool found = false;
    forEachCageGroup(table, [&](int start) {
      // Called for its check alone, ahead of the unchecked reads of this group.
      model.cageRunEnd(start);
      const int corners = table.data[start].run;
      for (int i = start; i < start + corners && !found; ++i) found = invalid(table.data[i]);
      for (int k = 0, pos = start + corners; k <= corners && !found; ++k) {
        found = anyBlockEntry(table, pos, invalid);
        pos += std::max<int>(table.data[pos].run, 1);
      }
    });
    return found;
  } catch (M_<CtrlPolyPoint>*) {
    // A group or slot that runs out of the table counts as invalid too, so the caller gets true
    // rather than the exception.
    return true;
  }
}

CageSlotFaces::CageSlotFaces(M_<CtrlPolyPoint>& table) {
  forEachCageGroup(table, [&](int start) {
    const int corners = table.data[start].run;
    for (int i = start + corners, end = cageGroupEnd(table, start); i < end; ++i) {
      const CtrlPolyPoint& entry = table.data[i];
      if (entry.run <= 0 || !entry.patch) continue;
      M_<int>& faces = faces_[cagePointKey(entry.patch, entry.index)];
      // One face's entries are handled together, so comparing with the last start is enough to
      // avoid duplicates: a point in two slots of face 20 and one of face 45 gets the list 20, 45.
      if (!faces.count || faces.data[faces.count - 1] != start) faces.append(start);
    }
  });
}

// The pointer leads into the map and is valid only as long as this object.
const M_<int>* CageSlotFaces::of(const NurbsPatch* patch, int index) const {
  const auto found = faces_.find(cagePointKey(patch, index));
  return found == faces_.end() ? nullptr : &found->second;
}

namespace {

// Calls test(start) on the faces that may have a slot holding the point, in table order, until it
// returns true: those the slot faces list, or every face of the table.
template <class Test>
void forFacesOfPoint(M_<CtrlPolyPoint>& table, const CageSlotFaces* faces, NurbsPatch* patch, int index,
                     Test test) {
  if (faces) {
    if (const M_<int>* starts = faces->of(patch, index))
      for (int start : *starts)
        if (test(start)) return;
    // A point missing from the map has no face to test, so there is no fallback to the full table.
    return;
  }
  bool done = false;
  // The group loop runs on to the end of the table; done merely keeps test from being called again
  // after a hit.
  forEachCageGroup(table, [&](int start) { done = done || test(start); });
}

}  // namespace

int findSharedCageVertex(Quiltex& model, NurbsPatch* patch, int i1, int i2, const CageSlotFaces* faces) {
  M_<CtrlPolyPoint>& table = model.cageTable;
  int found = -1;
  forFacesOfPoint(table, faces, patch, i1, [&](int start) {
    bool inSlot = false;
    const int corners = table.data[start].run;
    int pos = start + corners;
    for (int k = 0; k <= corners; ++k) {
      inSlot = inSlot || blockHasPoint(table, pos, patch, i1);
      pos += std::max<int>(table.data[pos].run, 1);
    }
    // The two points are not interchangeable: i1 must lie in an edge or centre slot, while for i2
    // a corner is enough.
    if (inSlot && cageRunHasPoint(table, start, patch, i2)) found = start;
    return found >= 0;
  });
  return found;
}

namespace {

// The first edge slot of the table that holds the point: its face and edge number, or false.
bool firstEdgeSlotHolding(M_<CtrlPolyPoint>& table, const CageSlotFaces* faces, NurbsPatch* patch, int index,
                          int& face, int& edge) {
  bool found = false;
  forFacesOfPoint(table, faces, patch, index, [&](int start) {
    const int corners = table.data[start].run;
    int pos = start + corners;
    // Stopping below corners leaves out the centre slot, which belongs to no edge.
    for (int k = 0; k < corners && !found; ++k) {
      if (blockHasPoint(table, pos, patch, index)) found = true, face = start, edge = k;
      pos += std::max<int>(table.data[pos].run, 1);
    }
    return found;
  });
  return found;
}

}  // namespace

void traceCageEdgeTo(Quiltex& model, NurbsPatch* patch, int i, int start, NurbsPatch* target, int targetIndex,
                     int& reached, CageEdgeTrace& trace) {
  const uint64_t here = cagePointKey(patch, i);
  // The point is recorded before anything else can end the step, so a trace reused for another
  // walk would stop at points of the earlier one.
  if (!trace.passed.insert(here).second) return;
  M_<CtrlPolyPoint>& table = model.cageTable;
  int face = -1, edge = -1;
  if (!firstEdgeSlotHolding(table, trace.faces, patch, i, face, edge)) return;
  const int corners = table.data[face].run;
  // Edge k joins corners k and k + 1, wrapping round: edge 3 of a four-cornered face joins corners
  // 3 and 0.
  const CtrlPolyPoint a = table.data[face + edge], b = table.data[face + (edge + 1) % corners];
  const bool fromA = a.patch == patch && a.index == start, fromB = b.patch == patch && b.index == start;
  if (!fromA && !fromB) return;
  const CtrlPolyPoint far = fromA ? b : a;
  if (!far.patch || far.patch == patch) return;
  const int slot = model.cageGroupStart(face, edge);
  int j = -1;
  for (int k = slot + std::max<int>(table.data[slot].run, 0) - 1; k >= slot && j < 0; --k)
    if (table.data[k].patch == far.patch) j = table.data[k].index;
  if (j < 0) return;
  // The target is compared with the far corner, not with the crossing point j, and a hit ends the
  // walk without calling step.
  if (far.patch == target && far.index == targetIndex) {
    reached = 1;
    return;
  }
  // Without a step callback the walk ends here. A crossing point 7 beside corner 8 goes on along
  // the row; 7 beside 12 goes across the rows.
  if (trace.step) trace.step(trace, far.patch, j, far.index, std::abs(j - far.index) == 1);
}
