// Merging the border faces of patches that meet into one face around each border joint.
//
// A merge starts at a corner of a selected face that is a border joint of its patch (a patch corner,
// or a point on a patch border at an even place along it) and walks round that joint from face to
// face: across an edge whose two ends are the same model points in both faces, or, where the faces
// round a pole collapse an edge into one model point, by position. Each face walked over gives the
// merged face one corner (its corner diagonal to the joint) and one edge slot; the walk ends when it
// comes back to the starting face's far side. Partners are looked up through tables keyed by model
// point and by diagonal corner, built once per stitch and listed in selection and corner order, so
// the first partner found is the one a plain scan over the selection would find.

#include "model/cage_stitching.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/edit_mode.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "model/cage_table.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr float kSamePlace = 0.00001f;

bool samePoint(const CtrlPolyPoint& a, const CtrlPolyPoint& b) {
  return a.patch == b.patch && a.index == b.index;
}

int modelPoint(const CtrlPolyPoint& entry) {
  return entry.patch->cpIndex.at(entry.index);
}

bool sameModelPoint(const CtrlPolyPoint& a, const CtrlPolyPoint& b) {
  return modelPoint(a) == modelPoint(b);
}

bool samePlace(const CtrlPolyPoint& a, const CtrlPolyPoint& b) {
  const Vec3<float> p = a.patch->designPoint.at(a.index);
  const Vec3<float> q = b.patch->designPoint.at(b.index);
  return std::fabs(p.x - q.x) < kSamePlace && std::fabs(p.y - q.y) < kSamePlace &&
         std::fabs(p.z - q.z) < kSamePlace;
}

// A patch corner, or a point on a patch border at an even place along it. An empty grid has none.
bool isBorderJoint(const CtrlPolyPoint& entry) {
  const CageGridPlace at = cageGridPlace(entry);
  if (at.columns < 1) return false;
  return (at.onColumnBorder() && (at.onRowBorder() || at.row % 2 == 0)) ||
         (at.onRowBorder() && (at.onColumnBorder() || at.column % 2 == 0));
}

uint64_t pointKey(const CtrlPolyPoint& entry) {
  return cagePointKey(entry.patch, entry.index);
}

// A corner of a selected face: the face's place in the selection and the corner's number.
struct SelectedCorner {
  int slot;
  int corner;
};

// The corners listed under a key, in the order they were added. Filled once, then sealed: one sorted
// list rather than a list per key. Corners are added in selection and corner order, so sorting by key
// and then by (slot, corner) keeps the order of addition under each key without a stable sort.
class CornerTable {
 public:
  struct Entry {
    uint64_t key;
    SelectedCorner corner;
  };
  class Range {
   public:
    Range(const Entry* begin, const Entry* end) : begin_(begin), end_(end) {}
    struct Iterator {
      const Entry* at;
      const SelectedCorner& operator*() const { return at->corner; }
      Iterator& operator++() {
        ++at;
        return *this;
      }
      bool operator!=(const Iterator& other) const { return at != other.at; }
    };
    Iterator begin() const { return {begin_}; }
    Iterator end() const { return {end_}; }

   private:
    const Entry* begin_;
    const Entry* end_;
  };

  void add(uint64_t key, SelectedCorner corner) { entries_.push_back({key, corner}); }
  void reserve(size_t n) { entries_.reserve(n); }
  void seal() {
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      if (a.key != b.key) return a.key < b.key;
      if (a.corner.slot != b.corner.slot) return a.corner.slot < b.corner.slot;
      return a.corner.corner < b.corner.corner;
    });
  }
  Range under(uint64_t key) const {
    const auto [first, last] = std::equal_range(entries_.begin(), entries_.end(), Entry{key, {}},
                                                [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return {entries_.data() + (first - entries_.begin()), entries_.data() + (last - entries_.begin())};
  }

 private:
  std::vector<Entry> entries_;
};

class Stitcher {
 public:
  Stitcher(M_<int>& deleted, M_<CtrlPolyPoint>& table, M_<int>& selection)
      : deleted_(deleted), table_(table), selection_(selection) {}

  void run() {
    indexCorners();
    for (int slot = 0; slot < selection_.count; ++slot) {
      if (isTaken(slot)) continue;
      const int corners = table_.data[startOf(slot)].run;
      for (int k = 0; k < corners; ++k)
        if (mergeAround(slot, k)) break;
    }
  }

 private:
  enum class Step { byModelPoint, byPosition, closed, failed };

  // ---- the selection

  int startOf(int slot) const {
    const int entry = selection_.data[slot];
    return entry < 0 ? ~entry : entry;
  }
  bool isTaken(int slot) const { return selection_.data[slot] < 0; }
  void take(int slot) {
    selection_.data[slot] = ~selection_.data[slot];
    taken_.append(slot);
  }
  void releaseTaken() {
    for (int slot : taken_) selection_.data[slot] = ~selection_.data[slot];
    taken_.resize(0);
  }

  CtrlPolyPoint cornerOf(int start, int k) const {
    const int n = table_.data[start].run;
    return table_.data[start + ((k % n) + n) % n];
  }

  // Every corner of every selected face, once under its model point (border joints only) and once
  // under the corner two places on (the face's diagonal corner).
  void indexCorners() {
    byModelPoint_.reserve(size_t(4 * selection_.count));
    byDiagonal_.reserve(size_t(4 * selection_.count));
    for (int slot = 0; slot < selection_.count; ++slot) {
      const int start = startOf(slot);
      cageGroupEnd(table_, start);
      const int corners = table_.data[start].run;
      for (int j = 0; j < corners; ++j) {
        const CtrlPolyPoint corner = table_.data[start + j];
        if (!corner.patch) throw &table_;
        if (isBorderJoint(corner)) byModelPoint_.add(static_cast<uint64_t>(modelPoint(corner)), {slot, j});
        byDiagonal_.add(pointKey(cornerOf(start, j + 2)), {slot, j});
      }
    }
    byModelPoint_.seal();
    byDiagonal_.seal();
  }

  // ---- the face being made

  void appendCorner(const CtrlPolyPoint& corner) {
    table_.append(corner);
  }
  void appendGroup(std::initializer_list<CtrlPolyPoint> points) {
    for (CtrlPolyPoint point : points) {
      point.run = static_cast<int16_t>(points.size());
      edges_.append(point);
    }
    ++edgeGroups_;
  }
  void appendEmptyGroup() {
    edges_.append(CtrlPolyPoint{});
    ++edgeGroups_;
  }
  void addCentre(const CtrlPolyPoint& point) {
    for (const CtrlPolyPoint& held : centre_)
      if (samePoint(held, point)) return;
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

  // ---- the walks

  bool walk(Step step, CtrlPolyPoint a, CtrlPolyPoint b, const CtrlPolyPoint& target) {
    while (step == Step::byModelPoint || step == Step::byPosition)
      step = step == Step::byModelPoint ? modelPointStep(a, b, target) : positionStep(a, b, target);
    return step == Step::closed;
  }

  // The face across the edge a - b: a corner with a's model point whose next corner has b's.
  Step modelPointStep(CtrlPolyPoint& a, CtrlPolyPoint& b, const CtrlPolyPoint& target) {
    for (const SelectedCorner& candidate : byModelPoint_.under(static_cast<uint64_t>(modelPoint(a)))) {
      if (isTaken(candidate.slot)) continue;
      const int start = startOf(candidate.slot), j = candidate.corner;
      const CtrlPolyPoint atJoint = cornerOf(start, j), next = cornerOf(start, j + 1);
      if (!sameModelPoint(next, b)) continue;
      take(candidate.slot);
      const CtrlPolyPoint diagonal = cornerOf(start, j + 2), before = cornerOf(start, j + 3);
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
  Step collapsedEdgeStep(const CtrlPolyPoint& atJoint, const CtrlPolyPoint& diagonal, const CtrlPolyPoint& before,
                         CtrlPolyPoint& a, CtrlPolyPoint& b, const CtrlPolyPoint& target) {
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
  Step positionStep(CtrlPolyPoint& a, CtrlPolyPoint& d, const CtrlPolyPoint& target) {
    for (const SelectedCorner& candidate : byDiagonal_.under(pointKey(d))) {
      if (isTaken(candidate.slot)) continue;
      const int start = startOf(candidate.slot), j = candidate.corner;
      if (table_.data[start].patch != a.patch || !samePoint(cornerOf(start, j + 2), d)) continue;
      const CtrlPolyPoint atPlace = cornerOf(start, j);
      if (!samePlace(atPlace, a)) continue;
      take(candidate.slot);
      const CtrlPolyPoint next = cornerOf(start, j + 1), before = cornerOf(start, j + 3);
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
  bool sharedPointWalk(int ownSlot, int start, int k) {
    const CtrlPolyPoint joint = cornerOf(start, k), previous = cornerOf(start, k - 1),
                        following = cornerOf(start, k + 1), opposite = cornerOf(start, k + 3);
    for (const SelectedCorner& candidate : byModelPoint_.under(static_cast<uint64_t>(modelPoint(joint)))) {
      // A face never pairs with itself, also where it is selected twice.
      if (isTaken(candidate.slot) || startOf(candidate.slot) == start) continue;
      const int other = startOf(candidate.slot), j = candidate.corner;
      const CtrlPolyPoint atJoint = cornerOf(other, j), j1 = cornerOf(other, j + 1), j2 = cornerOf(other, j + 2),
                          j3 = cornerOf(other, j + 3);
      if (sameModelPoint(j1, previous)) {
        take(candidate.slot);
        appendGroup({previous, j1});
        appendCorner(j2);
        if (!sameModelPoint(j3, following)) return false;
        appendGroup({j3, following});
        take(ownSlot);
        return true;
      }
      if (!sameModelPoint(j3, following)) continue;
      take(candidate.slot);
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
    const int start = startOf(slot);
    const CtrlPolyPoint joint = cornerOf(start, k);
    if (!isBorderJoint(joint)) return false;
    const CtrlPolyPoint previous = cornerOf(start, k - 1), following = cornerOf(start, k + 1),
                        diagonal = cornerOf(start, k + 2);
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
        if (sharedPointWalk(slot, start, k) && closeFace(first, false)) return true;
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
  CornerTable byModelPoint_;
  CornerTable byDiagonal_;
  M_<int> taken_;             // the selection slots of the faces the merge has walked over
  M_<CtrlPolyPoint> edges_;   // the merged face's edge slots
  M_<CtrlPolyPoint> centre_;  // the points of its centre slot
  int edgeGroups_ = 0;
};

}  // namespace

// A table that fails a check part way (an entry naming a point its patch lacks) is left as it was.
void stitchCageRuns(M_<int>& deleted, M_<CtrlPolyPoint>& table, M_<int>& selection) {
  const int laid = table.count, listed = deleted.count;
  const M_<int> selected = selection;
  try {
    Stitcher(deleted, table, selection).run();
  } catch (...) {
    table.resize(laid);
    deleted.resize(listed);
    selection = selected;
    throw;
  }
}

void clearCageSelectionAndRebuild(Quiltex& model) {
  g_selectedCageFaces.resize(0);
  const bool boxModelling = currentScene && (currentScene->mode.value & kKnotCageViewModeBit);
  if (!boxModelling) model.rebuildPatches();
  markModified();
}

namespace {

// The merge over the selected faces and the deletion of the faces it replaced; false with fewer than
// two faces selected (nothing changes).
bool mergeSelectedCageRuns(Quiltex& model) {
  if (g_selectedCageFaces.count < 2) return false;
  M_<int> deleted;
  stitchCageRuns(deleted, model.cageTable, g_selectedCageFaces);
  model.deleteCageRuns(deleted);
  return true;
}

// One pass over the table: each face is listed under every patch of the range it holds, and the
// lists follow one another in patch order.
void selectCageRunsOfPatches(Quiltex& model, NurbsPatch* first, int count) {
  g_selectedCageFaces.resize(0);
  const int from = first ? first->patchListIndex : model.patches.count;
  const int to = std::min(from + std::max(count, 0), model.patches.count);
  std::vector<M_<int>> facesOfPatch(static_cast<size_t>(std::max(to - from, 0)));
  const auto rangeIndexOf = [&](const NurbsPatch* patch) {
    if (!patch) return -1;
    const int i = patch->patchListIndex;
    return i >= from && i < to && model.patches.data[i] == patch ? i - from : -1;
  };
  forEachCageGroup(model.cageTable, [&](int start, int end) {
    for (int i = start; i < end; ++i) {
      const CtrlPolyPoint& entry = model.cageTable.data[i];
      const int listed = entry.run != 0 ? rangeIndexOf(entry.patch) : -1;
      M_<int>* faces = listed < 0 ? nullptr : &facesOfPatch[size_t(listed)];
      if (faces && (faces->count == 0 || faces->data[faces->count - 1] != start)) faces->append(start);
    }
  });
  for (const M_<int>& faces : facesOfPatch) g_selectedCageFaces.appendArray(faces);
}

}  // namespace

void stitchSelectedCageRuns(Quiltex& model) {
  if (mergeSelectedCageRuns(model)) clearCageSelectionAndRebuild(model);
}

void addCageRunsForPatches(Quiltex& model, NurbsPatch* first, int count) {
  selectCageRunsOfPatches(model, first, count);
  stitchSelectedCageRuns(model);
}

void addCageRunsForPatchesBeforeRebuild(Quiltex& model, NurbsPatch* first, int count) {
  selectCageRunsOfPatches(model, first, count);
  if (!mergeSelectedCageRuns(model)) return;
  g_selectedCageFaces.resize(0);
  markModified();
}

void stitchWholeCage(Quiltex& model) {
  g_selectedCageFaces.resize(0);
  forEachCageGroup(model.cageTable, [&](int start) { g_selectedCageFaces.append(start); });
  stitchSelectedCageRuns(model);
}
