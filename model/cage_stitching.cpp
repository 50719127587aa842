// Merging the border faces of patches that meet into one face around each border joint.
//
// A merge starts at a corner of a selected face that is a border joint of its patch (a patch corner,
// or a point on a patch border at an even place along it) and walks round that joint from face to
// face: across an edge whose two ends are the same model points in both faces, or, where the faces
// round a pole collapse an edge into one model point, by position. Each face walked over gives the
// merged face one corner (its corner diagonal to the joint) and one edge slot; the walk ends when it
// comes back to the starting face's far side. Partners are looked up through tables keyed by a
// corner's model point and by its diagonal corner's model point, built once per stitch over the
// selected corners alone and listed in selection and corner order, so the first partner found is the
// one a plain scan over the selection would find.

#include "model/cage_stitching.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/edit_mode.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "model/cage_derivation_loops.h"
#include "model/cage_table.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"

namespace {

// A corner of a selected face, read once when the stitch begins: the table entry, its face's place in
// the selection, its model point and whether it is a border joint of its patch.
struct Corner {
  CtrlPolyPoint entry;
  int slot;
  int modelPoint;       // valid when known
  int16_t number;       // its place among its face's corners
  int16_t faceCorners;  // how many corners its face has
  bool known;           // the entry's index lies inside its patch's cpIndex
  bool borderJoint;
};

// A selected face: its start in the table and where its corners begin in the corner list.
struct Face {
  int start;
  int corners;
  int first;
};

// The grid of the patch met last: faces of one patch follow one another, so its size is read once
// for a run of corners instead of once per corner.
class GridOfPatch {
 public:
  // A patch corner, or a point on a patch border at an even place along it. An empty grid has none.
  bool isBorderJoint(const CtrlPolyPoint& entry) {
    if (entry.patch != patch_) readGrid(entry.patch);
    if (columns_ < 1) return false;
    const int row = rowOf(entry.index), column = entry.index - row * columns_;
    const bool onColumnBorder = column == 0 || column == columns_ - 1;
    const bool onRowBorder = row == 0 || row == rows_ - 1;
    return (onColumnBorder && (onRowBorder || row % 2 == 0)) || (onRowBorder && (onColumnBorder || column % 2 == 0));
  }

 private:
  void readGrid(NurbsPatch* patch) {
    patch_ = patch;
    const CageGridPlace grid = cageGridPlace(CtrlPolyPoint{patch, 0, 0});
    columns_ = grid.columns;
    rows_ = grid.rows;
    reciprocal_ = columns_ > 0 ? ((uint64_t(1) << 32) + uint64_t(columns_) - 1) / uint64_t(columns_) : 0;
  }
  // index / columns by a multiplication: with the reciprocal rounded up, the quotient is exact
  // while index x columns stays under 2^32, which holds for a 16-bit index below 2^16 columns; an
  // index below a wider row count lies in row 0.
  int rowOf(uint16_t index) const {
    if (columns_ > 0xFFFF) return 0;
    return int((uint64_t(index) * reciprocal_) >> 32);
  }

  NurbsPatch* patch_ = nullptr;
  int columns_ = 0, rows_ = 0;
  uint64_t reciprocal_ = 0;
};

// The corners listed under a key, in the order of their numbers: an open-addressing table of keys,
// each with the first corner listed under it, and a chain from corner to corner. Corners are listed
// from the highest number down, each put in front of its chain. Sized by the stitched corners alone,
// whatever the model's point count.
class CornerTable {
 public:
  // For corners numbered below count, of which listed are put in.
  void reset(int count, int listed) {
    int size = 16;
    while (size < 2 * listed) size *= 2;
    buckets_.assign(size_t(size), Bucket{0, -1});
    next_.resize(size_t(count));
    mask_ = uint32_t(size - 1);
  }
  void putInFront(uint32_t key, int corner) {
    Bucket& bucket = buckets_[bucketOf(key)];
    bucket.key = key;
    next_[size_t(corner)] = bucket.first;
    bucket.first = corner;
  }
  // The first corner listed under the key, -1 for none; next gives the one after it.
  int first(uint32_t key) const { return buckets_[bucketOf(key)].first; }
  int next(int corner) const { return next_[size_t(corner)]; }

 private:
  struct Bucket {
    uint32_t key;
    int first;
  };
  // The key's bucket, or the empty one where it would go (the table is never more than half full).
  size_t bucketOf(uint32_t key) const {
    uint32_t at = (key * 0x9E3779B1u) & mask_;
    while (buckets_[at].first >= 0 && buckets_[at].key != key) at = (at + 1) & mask_;
    return at;
  }

  std::vector<Bucket> buckets_;
  std::vector<int> next_;
  uint32_t mask_ = 0;
};

class Stitcher {
 public:
  // With faces, every selected start was found by a walk of the whole table just before, which listed
  // every face start there (and checked each group): the faces are not walked again, and the start
  // of each merged face is added to the list.
  Stitcher(M_<int>& deleted, M_<CtrlPolyPoint>& table, M_<int>& selection, std::vector<int>* faces)
      : deleted_(deleted), table_(table), selection_(selection), faces_(faces) {}

  void run() {
    indexCorners();
    for (int slot = 0; slot < selection_.count; ++slot) {
      if (isTaken(slot)) continue;
      const int corners = selected_[size_t(slot)].corners;
      for (int k = 0; k < corners; ++k)
        if (mergeAround(slot, k)) break;
    }
  }

 private:
  enum class Step { byModelPoint, byPosition, closed, failed };

  // ---- the selection

  int startOf(int slot) const { return selected_[size_t(slot)].start; }
  bool isTaken(int slot) const { return selection_.data[slot] < 0; }
  void take(int slot) {
    selection_.data[slot] = ~selection_.data[slot];
    taken_.append(slot);
  }
  void releaseTaken() {
    for (int slot : taken_) selection_.data[slot] = ~selection_.data[slot];
    taken_.resize(0);
  }

  // The corner k places on from the given one round its face, k in [-1, 3]: reduced without a
  // division (a face may have fewer than four corners).
  int around(int corner, int k) const {
    const Corner& at = corners_[size_t(corner)];
    int j = at.number + k;
    if (j < 0) j += at.faceCorners;
    while (j >= at.faceCorners) j -= at.faceCorners;
    return corner - at.number + j;
  }
  const CtrlPolyPoint& entryOf(int corner) const { return corners_[size_t(corner)].entry; }
  int slotOf(int corner) const { return corners_[size_t(corner)].slot; }

  bool samePoint(int a, int b) const {
    return entryOf(a).patch == entryOf(b).patch && entryOf(a).index == entryOf(b).index;
  }
  // A corner whose index lies past its patch's cpIndex throws the field when its model point is asked.
  int modelPoint(int corner) const {
    const Corner& c = corners_[size_t(corner)];
    return c.known ? c.modelPoint : c.entry.patch->cpIndex.at(c.entry.index);
  }
  bool sameModelPoint(int a, int b) const { return modelPoint(a) == modelPoint(b); }
  bool samePlace(int a, int b) const {
    return atCagePlace(entryOf(a).patch->designPoint.at(entryOf(a).index),
                       entryOf(b).patch->designPoint.at(entryOf(b).index));
  }

  // Every corner of every selected face, read once; the border joints listed under their model points.
  void indexCorners() {
    selected_.resize(size_t(selection_.count));
    corners_.clear();
    corners_.reserve(size_t(4 * selection_.count));
    GridOfPatch grid;
    int joints = 0;
    for (int slot = 0; slot < selection_.count; ++slot) {
      const int entry = selection_.data[slot], start = entry < 0 ? ~entry : entry;
      if (!faces_) cageGroupEnd(table_, start);
      const int corners = table_.data[start].run;
      selected_[size_t(slot)] = {start, corners, int(corners_.size())};
      for (int j = 0; j < corners; ++j) {
        const CtrlPolyPoint corner = table_.data[start + j];
        if (!corner.patch) throw &table_;
        const bool joint = grid.isBorderJoint(corner);
        FD<int, Multiple>& cpIndex = corner.patch->cpIndex;
        const bool known = corner.index < cpIndex.value.count;
        const int point = known ? cpIndex.value.data[corner.index] : joint ? cpIndex.at(corner.index) : 0;
        corners_.push_back({corner, slot, point, int16_t(j), int16_t(corners), known, joint});
        joints += joint;
      }
    }
    const int count = int(corners_.size());
    byModelPoint_.reset(count, joints);
    for (int c = count - 1; c >= 0; --c)
      if (corners_[size_t(c)].borderJoint) byModelPoint_.putInFront(uint32_t(corners_[size_t(c)].modelPoint), c);
  }

  // Every corner listed under the model point of the corner two places on (the face's diagonal
  // corner; a partner found there must name that very point, which positionStep checks). Only walks
  // round a pole ask for it, so it is made when one first does.
  void indexDiagonals() {
    const int count = int(corners_.size());
    byDiagonal_.reset(count, count);
    for (int c = count - 1; c >= 0; --c)
      byDiagonal_.putInFront(uint32_t(corners_[size_t(around(c, 2))].modelPoint), c);
    diagonalsIndexed_ = true;
  }

  // ---- the face being made

  void appendCorner(int corner) { table_.append(entryOf(corner)); }
  void appendGroup(std::initializer_list<int> corners) {
    for (int corner : corners) {
      CtrlPolyPoint point = entryOf(corner);
      point.run = static_cast<int16_t>(corners.size());
      edges_.append(point);
    }
    ++edgeGroups_;
  }
  void appendEmptyGroup() {
    edges_.append(CtrlPolyPoint{});
    ++edgeGroups_;
  }
  void addCentre(int corner) {
    const CtrlPolyPoint& point = entryOf(corner);
    for (const CtrlPolyPoint& held : centre_)
      if (held.patch == point.patch && held.index == point.index) return;
    centre_.append(point);
  }
  void clearFace() {
    edges_.resize(0);
    centre_.resize(0);
    edgeGroups_ = 0;
  }

  // The faces walked over go to the deleted list; the face gets its corner counts, its edge slots
  // and its centre slot. A walk that did not give one edge slot per corner writes nothing.
  bool closeFace(int first, bool withCentre) {
    const int corners = table_.count - first;
    if (corners != edgeGroups_ || corners > 0x7FFF || centre_.count > 0x7FFF) return false;
    for (int slot : taken_) deleted_.append(startOf(slot));
    taken_.resize(0);
    for (int i = first; i < table_.count; ++i) table_.data[i].run = static_cast<int16_t>(corners);
    if (faces_) faces_->push_back(first);
    table_.appendArray(edges_);
    if (withCentre && centre_.count > 0) {
      for (CtrlPolyPoint point : centre_) {
        point.run = static_cast<int16_t>(centre_.count);
        table_.append(point);
      }
    } else {
      table_.append(CtrlPolyPoint{});
    }
    clearFace();
    return true;
  }

  // ---- the walks (a, b, d and target are corners of selected faces)

  bool walk(Step step, int a, int b, int target) {
    while (step == Step::byModelPoint || step == Step::byPosition)
      step = step == Step::byModelPoint ? modelPointStep(a, b, target) : positionStep(a, b, target);
    return step == Step::closed;
  }

  // The face across the edge a - b: a corner with a's model point whose next corner has b's.
  Step modelPointStep(int& a, int& b, int target) {
    for (int atJoint = byModelPoint_.first(uint32_t(modelPoint(a))); atJoint >= 0; atJoint = byModelPoint_.next(atJoint)) {
      const int slot = slotOf(atJoint);
      if (isTaken(slot)) continue;
      const int next = around(atJoint, 1);
      if (!sameModelPoint(next, b)) continue;
      take(slot);
      const int diagonal = around(atJoint, 2), before = around(atJoint, 3);
      if (sameModelPoint(before, atJoint)) return collapsedEdgeStep(atJoint, diagonal, before, a, b, target);
      if (samePoint(next, b))
        appendGroup({b});
      else
        appendGroup({b, next});
      appendCorner(diagonal);
      addCentre(atJoint);
      if (sameModelPoint(before, target)) {
        if (samePoint(before, target))
          appendGroup({before});
        else
          appendGroup({before, target});
        return Step::closed;
      }
      a = atJoint;
      b = before;
      return Step::byModelPoint;
    }
    return Step::failed;
  }

  // A face whose edge before the joint is one model point (a pole): the walk goes on by position.
  Step collapsedEdgeStep(int atJoint, int diagonal, int before, int& a, int& b, int target) {
    addCentre(atJoint);
    appendEmptyGroup();
    if (samePoint(diagonal, target)) {
      addCentre(before);
      return Step::closed;
    }
    appendCorner(diagonal);
    a = atJoint;
    b = diagonal;
    return Step::byPosition;
  }

  // A face of a's patch that shares the diagonal corner d and has a corner at a's place.
  Step positionStep(int& a, int& d, int target) {
    if (!diagonalsIndexed_) indexDiagonals();
    for (int atPlace = byDiagonal_.first(uint32_t(corners_[size_t(d)].modelPoint)); atPlace >= 0;
         atPlace = byDiagonal_.next(atPlace)) {
      const int slot = slotOf(atPlace);
      if (isTaken(slot)) continue;
      if (table_.data[startOf(slot)].patch != entryOf(a).patch || !samePoint(around(atPlace, 2), d)) continue;
      if (!samePlace(atPlace, a)) continue;
      take(slot);
      const int next = around(atPlace, 1), before = around(atPlace, 3);
      addCentre(next);
      addCentre(atPlace);
      if (samePlace(before, target)) {
        appendEmptyGroup();
        return Step::closed;
      }
      a = next;
      d = before;
      return Step::byModelPoint;
    }
    return Step::failed;
  }

  // Faces that share only the joint's model point: the two-cornered face of two faces folded on
  // both edges at the joint, or the four-cornered face across one shared edge.
  bool sharedPointWalk(int ownSlot, int joint) {
    const int start = startOf(ownSlot);
    const int previous = around(joint, -1), following = around(joint, 1), opposite = around(joint, 3);
    for (int atJoint = byModelPoint_.first(uint32_t(modelPoint(joint))); atJoint >= 0;
         atJoint = byModelPoint_.next(atJoint)) {
      const int slot = slotOf(atJoint);
      // A face never pairs with itself, also where it is selected twice.
      if (isTaken(slot) || startOf(slot) == start) continue;
      const int j1 = around(atJoint, 1), j2 = around(atJoint, 2), j3 = around(atJoint, 3);
      if (sameModelPoint(j1, previous)) {
        take(slot);
        appendGroup({previous, j1});
        appendCorner(j2);
        if (!sameModelPoint(j3, following)) return false;
        appendGroup({j3, following});
        take(ownSlot);
        return true;
      }
      if (!sameModelPoint(j3, following)) continue;
      take(slot);
      clearFace();
      appendEmptyGroup();
      appendCorner(opposite);
      appendGroup({joint, atJoint});
      appendCorner(j1);
      appendEmptyGroup();
      appendCorner(j2);
      appendGroup({following, j3});
      take(ownSlot);
      return true;
    }
    return false;
  }

  // One attempt to merge round corner k of the face in the slot.
  bool mergeAround(int slot, int k) {
    const int joint = selected_[size_t(slot)].first + k;
    if (!corners_[size_t(joint)].borderJoint) return false;
    const int previous = around(joint, -1), following = around(joint, 1), diagonal = around(joint, 2);
    const int first = table_.count;
    appendCorner(diagonal);
    addCentre(joint);
    take(slot);
    bool closed;
    if (sameModelPoint(joint, previous)) {
      closed = walk(Step::byPosition, joint, diagonal, following);
    } else if (sameModelPoint(joint, following)) {
      closed = walk(Step::byModelPoint, joint, previous, diagonal);
    } else {
      closed = walk(Step::byModelPoint, joint, previous, following);
      if (!closed) {
        table_.resize(first + 1);
        releaseTaken();
        clearFace();
        if (sharedPointWalk(slot, joint) && closeFace(first, false)) return true;
      }
    }
    if (closed && closeFace(first, true)) return true;
    table_.resize(first);
    releaseTaken();
    clearFace();
    return false;
  }

  M_<int>& deleted_;
  M_<CtrlPolyPoint>& table_;
  M_<int>& selection_;
  std::vector<int>* faces_;
  std::vector<Face> selected_;   // by selection slot
  std::vector<Corner> corners_;  // the selected faces' corners, face after face
  CornerTable byModelPoint_;
  CornerTable byDiagonal_;
  bool diagonalsIndexed_ = false;
  M_<int> taken_;             // the selection slots of the faces the merge has walked over
  M_<CtrlPolyPoint> edges_;   // the merged face's edge slots
  M_<CtrlPolyPoint> centre_;  // the points of its centre slot
  int edgeGroups_ = 0;
};

// The merge over the selected faces (selection: their starts). Merged faces are appended to the
// table and the starts of the faces they replace listed in deleted; faces that find no partner stay.
// While it runs, a face taken into a merge has its selection entry complemented (a negative value).
// A table that fails a check part way (an entry naming a point its patch lacks) is left as it was.
// With faces, see Stitcher.
void stitchOrLeaveAsItWas(M_<int>& deleted, M_<CtrlPolyPoint>& table, M_<int>& selection,
                          std::vector<int>* faces) {
  const int laid = table.count, listed = deleted.count;
  const size_t walked = faces ? faces->size() : 0;
  const M_<int> selected = selection;
  try {
    Stitcher(deleted, table, selection, faces).run();
  } catch (...) {
    table.resize(laid);
    deleted.resize(listed);
    if (faces) faces->resize(walked);
    selection = selected;
    throw;
  }
}

}  // namespace

void clearCageSelectionAndRebuild(Quiltex& model) {
  g_selectedCageFaces.resize(0);
  const bool boxModelling = currentScene && (currentScene->mode.value & kKnotCageViewModeBit);
  if (!boxModelling) markPatchesRederived(model);
  markModified();
}

namespace {

// The merge over the selected faces and the deletion of the faces it replaced, then the slots that
// would feed the derivation back into itself emptied (model/cage_derivation_loops.h); false with
// fewer than two faces selected (nothing changes). Where the selection was gathered by a walk of the whole table
// just before, walked lists every face start it found, and neither the stitch nor the deletion walks
// the faces again (the stitch adds the merged faces it appends).
bool mergeSelectedCageRuns(Quiltex& model, std::vector<int>* walked = nullptr) {
  if (g_selectedCageFaces.count < 2) return false;
  M_<int> deleted;
  stitchOrLeaveAsItWas(deleted, model.cageTable, g_selectedCageFaces, walked);
  if (walked)
    deleteWalkedCageRuns(model, deleted, *walked);
  else
    model.deleteCageRuns(deleted);
  dropCageDerivationLoops(model);
  return true;
}

// One pass over the table: each face is listed under every patch of the range it holds, and the
// lists follow one another in patch order (the pairs the walk finds, sorted by patch by counting).
// Every face start the walk found goes to faces.
void selectCageRunsOfPatches(Quiltex& model, NurbsPatch* first, int count, std::vector<int>& faces) {
  g_selectedCageFaces.resize(0);
  const int from = first ? first->patchListIndex : model.patches.count;
  const int to = std::min(from + std::max(count, 0), model.patches.count);
  const NurbsPatch* lastPatch = nullptr;  // the entries of a face mostly name one patch
  int lastIndex = -1;
  const auto rangeIndexOf = [&](const NurbsPatch* patch) {
    if (patch == lastPatch) return lastIndex;
    const int i = patch ? patch->patchListIndex : -1;
    lastPatch = patch;
    lastIndex = patch && i >= from && i < to && model.patches.data[i] == patch ? i - from : -1;
    return lastIndex;
  };
  struct Listed {
    int patch, start;
  };
  std::vector<Listed> listed;
  faces.reserve(cageGroupCountBound(model.cageTable));
  listed.reserve(faces.capacity());
  forEachCageGroup(model.cageTable, [&](int start, int end) {
    faces.push_back(start);
    const NurbsPatch* listedUnder = nullptr;  // the patch the face was listed under last
    for (int i = start; i < end; ++i) {
      const CtrlPolyPoint& entry = model.cageTable.data[i];
      if (entry.patch == listedUnder || entry.run == 0) continue;
      const int patch = rangeIndexOf(entry.patch);
      if (patch < 0) continue;
      listedUnder = entry.patch;
      bool again = false;  // the face's pairs are the last ones listed
      for (auto l = listed.rbegin(); l != listed.rend() && l->start == start; ++l) again |= l->patch == patch;
      if (!again) listed.push_back({patch, start});
    }
  });
  std::vector<int> place(size_t(std::max(to - from, 0)) + 1, 0);
  for (const Listed& l : listed) ++place[size_t(l.patch) + 1];
  for (size_t p = 1; p < place.size(); ++p) place[p] += place[p - 1];
  g_selectedCageFaces.resize(int(listed.size()));
  for (const Listed& l : listed) g_selectedCageFaces.data[place[size_t(l.patch)]++] = l.start;
}

}  // namespace

void stitchSelectedCageRuns(Quiltex& model) {
  if (mergeSelectedCageRuns(model)) clearCageSelectionAndRebuild(model);
}

void addCageRunsForPatches(Quiltex& model, NurbsPatch* first, int count) {
  std::vector<int> faces;
  selectCageRunsOfPatches(model, first, count, faces);
  if (mergeSelectedCageRuns(model, &faces)) clearCageSelectionAndRebuild(model);
}

void addCageRunsForPatchesBeforeRebuild(Quiltex& model, NurbsPatch* first, int count) {
  std::vector<int> faces;
  selectCageRunsOfPatches(model, first, count, faces);
  if (!mergeSelectedCageRuns(model, &faces)) return;
  g_selectedCageFaces.resize(0);
  markModified();
}

namespace {

// The grid of a sphere's patch and the index of each of its places.
struct SphereGrid {
  int columns, rows;
  int at(int row, int column) const { return row * columns + column; }
  int last() const { return columns - 1; }
  int lastRow() const { return rows - 1; }
};

// The indices close the sphere's way, and no two other places share one: each pole row is one
// point, each row between has its first column on its last, and the rest ascend row by row from
// above the first pole to below the last, as the conversion numbers them.
bool closesAsASphere(const NurbsPatch& patch, const SphereGrid& grid) {
  const int* index = patch.cpIndex.value.data;
  const int top = index[0], bottom = index[grid.at(grid.lastRow(), 0)];
  for (int c = 0; c < grid.columns; ++c)
    if (index[c] != top || index[grid.at(grid.lastRow(), c)] != bottom) return false;
  int previous = top;
  for (int r = 1; r < grid.lastRow(); ++r) {
    if (index[grid.at(r, 0)] != index[grid.at(r, grid.last())]) return false;
    for (int c = 1; c < grid.columns; ++c) {
      if (index[grid.at(r, c)] <= previous) return false;
      previous = index[grid.at(r, c)];
    }
  }
  return bottom > previous;
}

// Each pole row lies at its pole's place, the poles apart, and no point between them at either.
bool polesStandApart(const NurbsPatch& patch, const SphereGrid& grid) {
  const Vec3<float>* place = patch.designPoint.value.data;
  const Vec3<float> top = place[0], bottom = place[grid.at(grid.lastRow(), 0)];
  if (atCagePlace(top, bottom)) return false;
  for (int c = 0; c < grid.columns; ++c)
    if (!atCagePlace(place[c], top) || !atCagePlace(place[grid.at(grid.lastRow(), c)], bottom)) return false;
  for (int i = grid.columns; i < grid.at(grid.lastRow(), 0); ++i)
    if (atCagePlace(place[i], top) || atCagePlace(place[i], bottom)) return false;
  return true;
}

// Writes faces of one patch into the table: corners and slots given as the patch's point indices.
class FaceWriter {
 public:
  FaceWriter(M_<CtrlPolyPoint>& table, NurbsPatch* patch) : table_(table), patch_(patch) {}

  // count entries, the k-th naming the point indexAt(k): a face's corners or one slot's points.
  template <class IndexAt>
  void run(int count, IndexAt indexAt) {
    for (int k = 0; k < count; ++k)
      table_.append(CtrlPolyPoint{patch_, static_cast<uint16_t>(indexAt(k)), static_cast<int16_t>(count)});
  }
  void run(std::initializer_list<int> indices) {
    run(int(indices.size()), [&](int k) { return indices.begin()[k]; });
  }
  void emptySlots(int count) {
    for (int k = 0; k < count; ++k) table_.append(CtrlPolyPoint{});
  }

 private:
  M_<CtrlPolyPoint>& table_;
  NurbsPatch* patch_;
};

// A pole's face: the corners on the ring next to the pole, its edge slots empty, the pole row in its
// centre slot. Round the first pole the corners run backwards from the first arc, round the last
// forwards; an inside-out patch turns both.
void writePoleFace(FaceWriter& out, const SphereGrid& grid, bool firstPole, bool insideOut) {
  const int ring = firstPole ? 1 : grid.lastRow() - 1, pole = firstPole ? 0 : grid.lastRow();
  const int arcs = grid.last() / 2;
  const bool backwards = firstPole != insideOut;
  if (backwards)
    out.run(arcs, [&](int k) { return grid.at(ring, k == 0 ? 1 : grid.columns - 2 * k); });
  else
    out.run(arcs, [&](int k) { return grid.at(ring, 1 + 2 * k); });
  out.emptySlots(arcs);
  if (backwards)
    out.run(grid.columns, [&](int k) { return grid.at(pole, k == 0 ? 0 : grid.columns - k); });
  else
    out.run(grid.columns, [&](int k) { return grid.at(pole, k); });
}

// The face round the seam joint of row r: the corners beside the seam in the rows above and below,
// the joint's neighbours along the row and the seam pairs above and below in its edge slots, the
// joint's own pair in its centre.
void writeSeamFace(FaceWriter& out, const SphereGrid& grid, int r, bool insideOut) {
  const int l = grid.last();
  if (insideOut) {
    out.run({grid.at(r - 1, 1), grid.at(r - 1, l - 1), grid.at(r + 1, l - 1), grid.at(r + 1, 1)});
    out.run({grid.at(r - 1, 0), grid.at(r - 1, l)});
    out.run({grid.at(r, l - 1)});
    out.run({grid.at(r + 1, l), grid.at(r + 1, 0)});
    out.run({grid.at(r, 1)});
  } else {
    out.run({grid.at(r - 1, 1), grid.at(r + 1, 1), grid.at(r + 1, l - 1), grid.at(r - 1, l - 1)});
    out.run({grid.at(r, 1)});
    out.run({grid.at(r + 1, 0), grid.at(r + 1, l)});
    out.run({grid.at(r, l - 1)});
    out.run({grid.at(r - 1, l), grid.at(r - 1, 0)});
  }
  out.run({grid.at(r, 0), grid.at(r, l)});
}

}  // namespace

bool layStitchedSphereCage(NurbsPatch& patch) {
  auto* model = dynamic_cast<Quiltex*>(patch.model);
  const SphereGrid grid{wholeCount(patch.dim.value.x), wholeCount(patch.dim.value.y)};
  if (!model || grid.columns < 7 || grid.rows < 5 || grid.columns % 2 == 0 || grid.rows % 2 == 0) return false;
  const int points = grid.columns * grid.rows;
  if (points > 0x10000 || patch.cpIndex.value.count != points || patch.designPoint.value.count < points) return false;
  if (!closesAsASphere(patch, grid) || !polesStandApart(patch, grid)) return false;
  const bool insideOut = patch.effectiveInsideOut();
  FaceWriter out(model->cageTable, &patch);
  writePoleFace(out, grid, true, insideOut);
  writePoleFace(out, grid, false, insideOut);
  for (int r = 2; r < grid.lastRow(); r += 2) writeSeamFace(out, grid, r, insideOut);
  return true;
}

void stitchWholeCage(Quiltex& model) {
  g_selectedCageFaces.resize(0);
  forEachCageGroup(model.cageTable, [&](int start) { g_selectedCageFaces.append(start); });
  std::vector<int> faces(g_selectedCageFaces.begin(), g_selectedCageFaces.end());
  if (mergeSelectedCageRuns(model, &faces)) clearCageSelectionAndRebuild(model);
}
