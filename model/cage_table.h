#pragma once

// A model's control-cage table (Quiltex::cageTable): one flat list of CtrlPolyPoint entries laid out
// as face groups. A face group is its head run, the n corners of the face in order around it (each
// entry's run is n), followed by n + 1 slots: slot k (k < n) lists the control points held at the
// midpoint of the edge from corner k to corner (k + 1) mod n, slot n those held at the face centre.
// A slot is one empty entry (run 0) or a run of m entries (the first entry's run is m). A group is
// named by the index of its first entry, its start; links and selections hold starts.
//
// Points of one slot of two or more entries are one point of the surface (they share one model
// control point); a corner of one face may be a slot point of another. The stored form is the
// model's stitchIndex field: for every run its length and the global index of each entry, 0 for an
// empty slot.

#include <cstdint>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "core/array.h"
#include "model/triangle.h"

class Quiltex;

// The cage face selection (editor state).
struct CageFaceSelection {
  // The starts of the selected face groups; the face-stepping operations give it exactly one entry.
  M_<int> starts;
};
extern CageFaceSelection g_cageFaceSelection;
// The design name of its member.
inline auto& g_selectedCageFaces = g_cageFaceSelection.starts;

// The index just past the group that starts at start; a start at or past the end of the table, a
// head run of no corners, or a group that runs past the end throws the table.
int cageGroupEnd(M_<CtrlPolyPoint>& table, int start);
// Quiltex::deleteCageRuns for a caller that has just walked the whole table: faces holds every group
// start in table order (each group checked by that walk), and the listed starts are checked against
// it instead of by another walk. The faces of the listed starts leave with the links into them.
void deleteWalkedCageRuns(Quiltex& model, M_<int>& starts, const std::vector<int>& faces);
// Room for the starts of every group of the table: a group has at least three entries (a corner and
// two slots).
inline size_t cageGroupCountBound(const M_<CtrlPolyPoint>& table) { return size_t(table.count / 3 + 1); }
// Whether some corner or slot entry of the group names the point (a patch: cageRunHasPatch).
bool cageRunHasPoint(M_<CtrlPolyPoint>& table, int start, NurbsPatch* patch, int index);
// Where a table entry's point lies in its patch's grid (index = row x columns + column).
struct CageGridPlace {
  int column = 0, row = 0, columns = 0, rows = 0;
  bool onColumnBorder() const { return column == 0 || column == columns - 1; }
  bool onRowBorder() const { return row == 0 || row == rows - 1; }
};
CageGridPlace cageGridPlace(const CtrlPolyPoint& entry);
// One key for a (patch, point index) pair, for hash sets and maps of points.
uint64_t cagePointKey(const void* patch, int index);

// Calls visit(start), or visit(start, end) where it takes the group's end too, for every group of
// the table in order.
template <class Visit>
void forEachCageGroup(M_<CtrlPolyPoint>& table, Visit visit) {
  for (int start = 0; start < table.count;) {
    const int end = cageGroupEnd(table, start);
    if constexpr (std::is_invocable_v<Visit, int, int>)
      visit(start, end);
    else
      visit(start);
    start = end;
  }
}
// Whether an entry of the group from start to end (corners and slots) names the patch.
bool cageRunHasPatch(const NurbsPatch* patch, const M_<CtrlPolyPoint>& table, int start, int end);

// The patches of a model's list, for tests of pointers that tables and links keep: a pointer is
// looked up before the patch it names is read, so a patch that left the model (and may be gone) is
// never touched.
class LivePatches {
 public:
  explicit LivePatches(const M_<NurbsPatch*>& patches);
  // Whether the patch stands in the list at its own list index.
  bool standsInList(const NurbsPatch* patch) const;

 private:
  const M_<NurbsPatch*>& patches_;
  std::vector<const NurbsPatch*> members_;  // sorted: one allocation, whatever the patch count
};
