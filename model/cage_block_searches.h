#pragma once

// Read-only searches over one block of a model's cage table (model/cage_table.h): a block is the
// corner run of a face group or one of its slots, named by the index of its first entry; its length
// is that entry's run, and an empty slot (run 0) is one entry that never matches. Every search walks
// the block from its last entry to its first, so of several matches the one nearest the block's end
// wins. The control-line tools and the 3D view keep their indices in step with the table through
// them. An index outside the table throws the table. Whole-face searches: cageRunHasPoint (also
// spelled groupHasPoint and cageRunHoldsPoint) and cageRunHasPatch, model/cage_table.h.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "core/array.h"
#include "model/triangle.h"

class NurbsPatch;
class Quiltex;

// Whether the block holds the point of the patch.
bool blockHasPoint(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch, int index);
// Whether the block holds an entry of the patch (groupHasPatchEntry).
bool blockHasPatchEntry(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch);
// The point index of the block's last entry of the patch, or -1 (blockIndexOfPatch, also spelled
// findSlotPointOfPatch).
int blockIndexOfPatch(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch);
// An entry of the patch one column (alongRow) or one row away from index: its index, or -1
// (blockGridNeighbour, also spelled findSlotNeighbourPoint).
int blockGridNeighbour(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch, int index, bool alongRow);
// The entry of the patch whose index is nearest to target; a later-scanned entry replaces the best
// only when strictly nearer. False when the block holds no entry of the patch
// (blockNearestIndexOfPatch, also spelled findNearestSlotPoint).
bool blockNearestIndexOfPatch(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch, int target, int& out);
// An entry of the patch other than (other, otherIndex) one column or one row away from index.
bool blockGridStep(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch, int index, NurbsPatch* other,
                   int otherIndex, int& out);
// An entry of the patch exactly one row (blockRowStep, also spelled stepTowardsCentreRow) or one
// column (blockColumnStep, also stepTowardsCentreColumn) away from cursor: the cursor moves there,
// the counter steps with it, and wentLower tells whether the step went to the lower index.
bool blockRowStep(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch, int& cursor, int& counter,
                  bool& wentLower);
bool blockColumnStep(M_<CtrlPolyPoint>& table, int block, NurbsPatch* patch, int& cursor, int& counter,
                     bool& wentLower);
// The first patch, among the block's entries of patches other than excluded, that passes the test;
// none when no entry does (blockFindOtherPatch).
NurbsPatch* blockFindOtherPatch(M_<CtrlPolyPoint>& table, int block, NurbsPatch* excluded,
                                const std::function<bool(NurbsPatch*)>& test);
// The patch other than current that has entries in both blocks, with its last entry's index in each
// (findNeighbourAcrossEdge, which blockFindOtherPatch serves); none when there is no such patch.
NurbsPatch* findNeighbourAcrossEdge(M_<CtrlPolyPoint>& table, int blockA, int blockB, NurbsPatch* current,
                                    int& indexA, int& indexB);

// The faces whose slots (edges or centre) hold each point, in table order: built once for a walk that
// asks the face searches below many times, so the walk reads the table once.
class CageSlotFaces {
 public:
  explicit CageSlotFaces(M_<CtrlPolyPoint>& table);
  // The starts of the faces with a slot holding the point; none when no slot holds it.
  const M_<int>* of(const NurbsPatch* patch, int index) const;

 private:
  std::unordered_map<uint64_t, M_<int>> faces_;
};

// Whether the centre slot of a face of other than four corners holds (patch, index).
bool isCentreOfManyCorneredRun(Quiltex& model, NurbsPatch* patch, int index);
// Whether some entry names a point its patch no longer has (an index not below its cpIndex count).
bool cageTableHasInvalidPoint(Quiltex& model);
// The start of the first face group that holds (patch, i1) in a slot and (patch, i2) anywhere,
// corners included; -1 when none (Quiltex::findSharedCageVertex). With the table's slot faces given,
// only the faces holding (patch, i1) are read.
int findSharedCageVertex(Quiltex& model, NurbsPatch* patch, int i1, int i2, const CageSlotFaces* faces = nullptr);

// One walk along cage edges from patch to patch (Quiltex::traceCageEdgeTo). The caller's step goes
// on along the line on the patch reached (q, from its point j beside the far corner c: along the row
// when |j - c| is 1, across the rows otherwise) and calls traceCageEdgeTo again; the points the walk
// has passed stop it when it comes round to one of them.
struct CageEdgeTrace {
  std::function<void(CageEdgeTrace& trace, NurbsPatch* q, int j, int c, bool alongRow)> step;
  std::unordered_set<uint64_t> passed;
  // The table's slot faces, when the walker built them; else each step reads the table.
  const CageSlotFaces* faces = nullptr;
};
// One step: the first edge slot of the table holding (patch, i), on an edge one of whose corners is
// (patch, start), leads to the edge's far corner; the slot's point of the far corner's patch (last
// entry first) is where the walk crosses. reached becomes 1 at (target, targetIndex); otherwise the
// trace's step goes on. No such slot, no such corner, no such point, or a point passed before: the
// walk stops and reached is left as it was.
void traceCageEdgeTo(Quiltex& model, NurbsPatch* patch, int i, int start, NurbsPatch* target, int targetIndex,
                     int& reached, CageEdgeTrace& trace);
