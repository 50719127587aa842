// The model's control-cage table: walking its face groups, stepping the face selection, deleting
// faces with the links into them, keeping it consistent when patches change or leave, and
// re-deriving every patch from the cage.

#include "model/cage_table.h"
#include "model/cage_derived_points.h"

#include <algorithm>

#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_net.h"
#include "nurbs/point_math.h"

// Keeps a flat table of face groups in which a group's length is known only from the run counts
// inside it, so faces are reached by stepping from entry 0. One function checks a group and gives
// the start of the next; the helpers that read inside a group rely on that check having been made.
// Corner design points are the source of the slot points, which go weighted into the patches and
// the model's shared control points; links are placed after them and the patches update last.
// Links hold plain table indices, so deletion and insertion here renumber them.
CageFaceSelection g_cageFaceSelection;
EDITOR_STATE(g_cageFaceSelection)

LivePatches::LivePatches(const M_<NurbsPatch*>& patches)
    : patches_(patches), members_(patches.begin(), patches.end()) {
  // Sorted by address for the binary search in standsInList. This copy is a snapshot while
  // patches_ stays a reference, so the object must not outlive the list, nor be used once the list
  // has changed.
  std::sort(members_.begin(), members_.end());
}

bool LivePatches::standsInList(const NurbsPatch* patch) const {
  // Only the address is compared here; patchListIndex below is read once the pointer is known to
  // be a member.
  if (!patch || !std::binary_search(members_.begin(), members_.end(), patch)) return false;
  const int index = patch->patchListIndex;
  // The patch's own index must lead back to it, so a negative or outdated index gives false even
  // for a member.
  return index >= 0 && index < patches_.count && patches_.data[index] == patch;
}

CageGridPlace cageGridPlace(const CtrlPolyPoint& entry) {
  CageGridPlace place;
  place.columns = wholeCount(entry.patch->dim.value.x);
  place.rows = wholeCount(entry.patch->dim.value.y);
  // A patch without columns returns the zeroed place, which also keeps the divisions below from
  // dividing by zero.
  if (place.columns < 1) return place;
  // Index 7 in a grid of 4 columns lies at column 3, row 1.
  place.column = entry.index % place.columns;
  place.row = entry.index / place.columns;
  return place;
}

uint64_t cagePointKey(const void* patch, int index) {
  // The shift clears the low 16 bits for the index, so indices 0 to 65535 of one patch give
  // different keys; a larger index would repeat an earlier key.
  return (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(patch)) << 16) ^ static_cast<uint16_t>(index);
}

// ---------------------------------------------------------------------------
// Walking

int cageGroupEnd(M_<CtrlPolyPoint>& table, int start) {
  if (start < 0 || start >= table.count) throw &table;
  const int corners = table.data[start].run;
  // Comparing with the room left, instead of adding corners to start, cannot overflow. A run that
  // ends exactly at the table's end passes here and is refused below, because its slots are
  // absent.
  if (corners < 1 || corners > table.count - start) throw &table;
  int pos = start + corners;
  // Most faces hold no slot point of more than one entry: their slot runs are read side by side
  // instead of one after the other, each run's length waiting on the one before.
  if (corners < table.count - pos) {
    // The condition above proves that all corners + 1 entries read here exist. Empty slots (run 0)
    // and single points both take one entry: a four-corner face at 0 has its slots at 4 to 8 and
    // ends at 9.
    bool single = true;
    for (int k = 0; k <= corners; ++k) single &= table.data[pos + k].run <= 1;
    if (single) return pos + corners + 1;
  }
  for (int k = 0; k <= corners; ++k) {
    if (pos >= table.count) throw &table;
    // An empty slot still occupies one entry, hence the minimum of 1.
    pos += std::max<int>(table.data[pos].run, 1);
  }
  // The loop checks only where each run begins, so a last run longer than the table shows up here.
  if (pos > table.count) throw &table;
  return pos;
}

int Quiltex::cageRunEnd(int start) {
  return cageGroupEnd(cageTable, start);
}

int Quiltex::cageGroupStart(int start, int k) {
  // Called for its check alone: once the group is known to fit, the steps below need no bounds
  // tests. k equal to corners names the centre slot.
  cageGroupEnd(cageTable, start);
  const int corners = cageTable.data[start].run;
  if (k < 0 || k > corners) throw &cageTable;
  int pos = start + corners;
  // With start 10, four corners and a first slot of two entries, slot 0 begins at 14 and slot 1 at
  // 16.
  for (int j = 0; j < k; ++j) pos += std::max<int>(cageTable.data[pos].run, 1);
  return pos;
}

namespace {

// Calls visit(first, length) for the head run and each slot run of the group; empty slots are
// passed as length 0 at their entry.
template <class Visit>
void forEachRun(M_<CtrlPolyPoint>& table, int start, Visit visit) {
  // Nothing is checked here, so the group must have passed cageGroupEnd first. The head run is
  // reported as slot -1, the face centre as slot number corners.
  const int corners = table.data[start].run;
  visit(start, corners, -1);
  int pos = start + corners;
  for (int k = 0; k <= corners; ++k) {
    const int length = std::max<int>(table.data[pos].run, 0);
    visit(pos, length, k);
    // Steps by the length read before the visit, so a visitor may change entries but must not
    // insert or remove any.
    pos += std::max(length, 1);
  }
}

// Walks the group's entries last first, corners first: true at the first entry visit accepts.
template <class Test>
bool anyEntry(M_<CtrlPolyPoint>& table, int start, Test test) {
  cageGroupEnd(table, start);
  const int corners = table.data[start].run;
  for (int i = start + corners - 1; i >= start; --i)
    if (test(table.data[i])) return true;
  // forEachRun cannot be stopped early; once found is set, the remaining runs are still visited
  // but their entries are no longer tested.
  bool found = false;
  forEachRun(table, start, [&](int first, int length, int slot) {
    if (slot < 0) return;
    for (int i = first + length - 1; i >= first && !found; --i) found = test(table.data[i]);
  });
  return found;
}

}  // namespace

bool cageRunHasPatch(const NurbsPatch* patch, const M_<CtrlPolyPoint>& table, int start, int end) {
  // An entry with run 0 is an empty slot and names no point, so its patch does not count.
  for (int i = start; i < end; ++i)
    if (table.data[i].run != 0 && table.data[i].patch == patch) return true;
  return false;
}

bool cageRunHasPoint(M_<CtrlPolyPoint>& table, int start, NurbsPatch* patch, int index) {
  return anyEntry(table, start, [&](const CtrlPolyPoint& entry) {
    return entry.run != 0 && entry.patch == patch && entry.index == index;
  });
}

// ---------------------------------------------------------------------------
// Stepping the face selection

void Quiltex::selectNextCageFace() {
  if (cageTable.count == 0) return;
  g_selectedCageFaces.resize(1);
  int start = g_selectedCageFaces.data[0];
  if (start < 0 || start >= cageTable.count) start = 0;
  // The selected index is read as a head run, so within the table it has to be a real group start.
  const int end = cageRunEnd(start);
  g_selectedCageFaces.data[0] = end == cageTable.count ? 0 : end;
}

void Quiltex::selectPreviousCageFace() {
  if (cageTable.count == 0) return;
  g_selectedCageFaces.resize(1);
  int current = g_selectedCageFaces.data[0];
  if (current < 0 || current >= cageTable.count) current = 0;
  // Groups can only be walked forwards, so the walk remembers the start before the current one.
  // With starts 0, 9 and 18 and 18 selected, last is 9 when 18 is reached.
  int previous = -1, last = 0;
  forEachCageGroup(cageTable, [&](int start) {
    if (start == current && previous < 0) previous = last;
    last = start;
  });
  // The first face steps back to the last; a selection that is no face start, too.
  g_selectedCageFaces.data[0] = current == 0 || previous < 0 ? last : previous;
}

// ---------------------------------------------------------------------------
// Deleting faces

void Quiltex::deleteCageRuns(M_<int>& starts) {
  std::vector<int> faces;
  faces.reserve(cageGroupCountBound(cageTable));
  forEachCageGroup(cageTable, [&](int start) { faces.push_back(start); });
  deleteWalkedCageRuns(*this, starts, faces);
}

void deleteWalkedCageRuns(Quiltex& model, M_<int>& starts, const std::vector<int>& faces) {
  // The caller's list itself is sorted and stripped of repeats; the merge below and the link
  // renumbering both need ascending starts.
  std::sort(starts.begin(), starts.end());
  starts.resize(int(std::unique(starts.begin(), starts.end()) - starts.begin()));  // listed twice: once
  for (int i = 0, f = 0; i < starts.count; ++i) {  // every listed start must begin a face
    while (f < int(faces.size()) && faces[f] < starts.data[i]) ++f;
    if (f == int(faces.size()) || faces[f] != starts.data[i]) throw &model.cageTable;
  }
  // Must come before the entries move, since it reads the groups in their old places. All starts
  // were checked above, so a bad one throws before links or table change.
  model.renumberLinksForDeletedRuns(starts);
  // One pass over the faces that keeps the entries of those not listed: a stitch deletes thousands
  // of faces.
  M_<CtrlPolyPoint>& table = model.cageTable;
  // kept never runs ahead of the entry being read, so the table can be packed in place. With
  // groups at 0, 9 and 18 and 9 listed, the entries from 18 on move down to 9.
  int kept = 0, listed = 0;
  for (int f = 0; f < int(faces.size()); ++f) {
    const int pos = faces[f];
    const int end = f + 1 < int(faces.size()) ? faces[f + 1] : table.count;
    if (listed < starts.count && starts.data[listed] == pos) {
      ++listed;
    } else {
      for (int i = pos; i < end; ++i) table.data[kept++] = table.data[i];
    }
  }
  table.resize(kept);
}

void Quiltex::renumberLinksForDeletedRuns(const M_<int>& sorted) {
  if (sorted.count == 0 || links.count == 0) return;
  // Maps each old entry index to its new one, or to -1 within a deleted group. When the nine
  // entries at 9 go, a link to 18 becomes 9 and a link to 9 is dropped.
  M_<int> map;
  map.resize(cageTable.count);
  int next = 0, listed = 0;
  for (int pos = 0; pos < cageTable.count;) {
    if (listed < sorted.count && sorted.data[listed] == pos) {
      const int end = cageRunEnd(pos);
      for (; pos < end; ++pos) map.data[pos] = -1;
      ++listed;
      continue;
    }
    map.data[pos++] = next++;
  }
  M_<Link> kept;
  for (const Link& link : links) {
    const int moved = map[unsigned(link.groupStart)];
    if (moved < 0) continue;
    Link copy = link;
    copy.groupStart = moved;
    kept.append(copy);
  }
  links = kept;
}

// ---------------------------------------------------------------------------
// Keeping the table consistent

void Quiltex::remapCageRunPointIndices(NurbsPatch& patch, const M_<int>& map) {
  // Nothing is written through this pointer. It also serves as the thrown value, which a handler
  // for a non-const pointer can catch.
  auto* mutableMap = const_cast<M_<int>*>(&map);
  for (int i = cageTable.count - 1; i >= 0; --i) {
    CtrlPolyPoint& entry = cageTable.data[i];
    if (entry.patch != &patch || entry.run == 0) continue;
    const int mapped = (*mutableMap)[entry.index];
    // Checked before narrowing to 16 bits, where 65536 would turn into 0 and name another point.
    if (mapped < 0 || mapped > 0xFFFF) throw mutableMap;
    entry.index = static_cast<uint16_t>(mapped);
  }
}

void Quiltex::retargetCageRunPoints(NurbsPatch& patch, M_<ControlPoint>& targets) {
  for (int i = cageTable.count - 1; i >= 0; --i) {
    CtrlPolyPoint& entry = cageTable.data[i];
    if (entry.patch != &patch || entry.run == 0) continue;
    const ControlPoint& target = targets[entry.index];
    if (target.index < 0 || target.index > 0xFFFF) throw &targets;
    // A target node that is not a NurbsPatch leaves a null patch in the entry, which placing the
    // group's points later refuses with a throw.
    entry.patch = dynamic_cast<NurbsPatch*>(target.node);
    entry.index = static_cast<uint16_t>(target.index);
  }
}

void Quiltex::purgeStaleLinks() {
  // A link's patch pointer may be stale, so it is tested against the list and not followed before
  // that.
  const LivePatches live(patches);
  M_<Link> kept;
  for (const Link& link : links)
    if (live.standsInList(link.patch)) kept.append(link);
  links = kept;
}

void Quiltex::removeInvalidCageRuns() {
  const LivePatches live(patches);
  // The starts are gathered first because deleting during the walk would shift the groups still to
  // come. One stale entry, corner or slot, condemns the whole face.
  M_<int> stale;
  forEachCageGroup(cageTable, [&](int start) {
    if (anyEntry(cageTable, start, [&](const CtrlPolyPoint& entry) {
          return entry.run != 0 && !live.standsInList(entry.patch);
        }))
      stale.append(start);
  });
  deleteCageRuns(stale);
}

namespace {

// Counts the entries of one run that name the patch and one of the three indices.
int countTied(M_<CtrlPolyPoint>& table, int first, int length, NurbsPatch* patch, int i0, int i1, int i2) {
  // Counts entries, not distinct points: a point listed twice in the run counts as two.
  int n = 0;
  for (int i = first; i < first + length; ++i) {
    const CtrlPolyPoint& entry = table.data[i];
    if (entry.patch == patch && (entry.index == i0 || entry.index == i1 || entry.index == i2)) ++n;
  }
  return n;
}

}  // namespace

bool Quiltex::faceCentreTiesTwoPoints(NurbsPatch& patch, int i0, int i1, int i2) {
  bool tied = false;
  forEachCageGroup(cageTable, [&](int start) {
    forEachRun(cageTable, start, [&](int first, int length, int slot) {
      // Slot number n of an n-corner face is its centre; the edge slots and the head run are
      // passed over.
      if (slot == cageTable.data[start].run && countTied(cageTable, first, length, &patch, i0, i1, i2) >= 2)
        tied = true;
    });
  });
  return tied;
}

namespace {

// Whether the run names two different points of the patch among the three indices. A run may list
// one point twice (the border faces of a converted patch and of an extrusion's tube list some of
// their points so); that welds nothing, and the span keeps its strips.
bool runWeldsTwoPoints(M_<CtrlPolyPoint>& table, int first, int length, NurbsPatch* patch, int i0, int i1,
                       int i2) {
  // Holds the last matching index. For a run naming 4, 4 and 7 of the wanted points, the second 4
  // changes nothing and the 7 returns true.
  int named = -1;
  for (int i = first; i < first + length; ++i) {
    const CtrlPolyPoint& entry = table.data[i];
    if (entry.patch != patch || (entry.index != i0 && entry.index != i1 && entry.index != i2)) continue;
    if (named >= 0 && entry.index != named) return true;
    named = entry.index;
  }
  return false;
}

}  // namespace

bool Quiltex::pointsShareCageVertex(NurbsPatch& patch, int i0, int i1, int i2) {
  bool shared = false;
  forEachCageGroup(cageTable, [&](int start) {
    forEachRun(cageTable, start, [&](int first, int length, int slot) {
      // The head run is left out: its entries are the separate corners around the face, not points
      // held together.
      if (slot >= 0 && runWeldsTwoPoints(cageTable, first, length, &patch, i0, i1, i2)) shared = true;
    });
  });
  return shared;
}

void Quiltex::hoverCageCorners() {
  // A corner is offered once for each face that has it in its head run, so a shared corner is
  // offered repeatedly.
  forEachCageGroup(cageTable, [&](int start) {
    const int corners = cageTable.data[start].run;
    for (int i = start; i < start + corners; ++i) {
      const CtrlPolyPoint& entry = cageTable.data[i];
      if (!entry.patch || !entry.patch->cage.value) continue;
      Vec3<float> viewPoint;
      const Vec3<float> p = entry.patch->designPoint.at(entry.index);
      Matrix::transformPoint(viewPoint, cageViewMatrix, p.x, p.y, p.z);
      hoverControlPoint(entry.index, entry.patch, viewPoint);
    }
  });
}

int Quiltex::countCageFaceTriangles(int& cornerTotal) {
  int triangles = 0;
  forEachCageGroup(cageTable, [&](int start) {
    const int corners = cageTable.data[start].run;
    // A face of n corners makes n - 2 triangles, so a four-corner face adds 2. cornerTotal is
    // added to, not reset, so the caller sets its starting value.
    triangles += corners - 2;
    cornerTotal += corners;
  });
  return triangles;
}

// ---------------------------------------------------------------------------
// Derived points

namespace {

Vec3<float> designPointOf(const CtrlPolyPoint& entry, M_<CtrlPolyPoint>& table) {
  if (!entry.patch) throw &table;
  return entry.patch->designPoint.at(entry.index);
}

// The point's weighted point and its model control point become position x its weight.
void placeWeighted(NurbsPatch& patch, int index, const Vec3<float>& position, M_<Vec3<float>>& cp) {
  const float w = patch.weight.at(index);
  const Vec3<float> weighted = scaled(position, w);
  // Position (2, 4, 6) with weight 0.5 is stored as (1, 2, 3). The same value goes to the model's
  // control point through cpIndex, so both copies agree; designPoint is not written.
  patch.point.at(index) = weighted;
  cp[unsigned(patch.cpIndex.at(index))] = weighted;
}

}  // namespace

void Quiltex::updateCageRunPoints(int start) {
  // Called for its check: placeCageGroupPoints reads the group without testing bounds.
  cageRunEnd(start);
  placeCageGroupPoints(start);
}

void Quiltex::placeCageGroupPoints(int start) {
  const int corners = cageTable.data[start].run;
  Vec3<float> sum{0, 0, 0};
  int pos = start + corners;
  // The edge slots come first and each adds its first corner to sum, so sum holds all the corners
  // when the centre slot is reached.
  for (int k = 0; k <= corners; ++k) {
    const int length = std::max<int>(cageTable.data[pos].run, 0);
    Vec3<float> held;
    if (k < corners) {
      const Vec3<float> a = designPointOf(cageTable.data[start + k], cageTable);
      const Vec3<float> b = designPointOf(cageTable.data[start + (k + 1 < corners ? k + 1 : 0)], cageTable);
      sum = plus(sum, a);
      held = midpoint(a, b);
    } else {
      // Corners (0,0,0), (4,0,0), (4,4,0) and (0,4,0) sum to (8,8,0), which gives the centre
      // (2,2,0).
      held = scaled(sum, 1.0f / static_cast<float>(corners));
    }
    for (int i = pos; i < pos + length; ++i) {
      CtrlPolyPoint& entry = cageTable.data[i];
      if (!entry.patch) throw &cageTable;
      placeWeighted(*entry.patch, entry.index, held, cp.value);
    }
    pos += std::max(length, 1);
  }
}

void Quiltex::updateCageRunsAtPoint(NurbsPatch& patch, int index) {
  forEachCageGroup(cageTable, [&](int start) {
    const int corners = cageTable.data[start].run;
    for (int i = start; i < start + corners; ++i)
      if (cageTable.data[i].patch == &patch && cageTable.data[i].index == index) {
        // One matching corner is enough to place this face again. The return leaves only this
        // visit, and the walk goes on to other faces with the same corner.
        updateCageRunPoints(start);
        return;
      }
  });
  // Slot points may belong to other patches than the one passed in, so the whole list is updated.
  for (NurbsPatch* each : patches) each->update();
}

void Quiltex::cageRunSlotPositions(int start, M_<Vec3<float>>& out) {
  // Computes the same positions as placeCageGroupPoints but writes only to out, which ends with
  // one entry per edge in order and then the centre.
  cageRunEnd(start);
  const int corners = cageTable.data[start].run;
  out.resize(0);
  Vec3<float> sum{0, 0, 0};
  for (int k = 0; k < corners; ++k) {
    const Vec3<float> a = designPointOf(cageTable.data[start + k], cageTable);
    const Vec3<float> b = designPointOf(cageTable.data[start + (k + 1) % corners], cageTable);
    sum = plus(sum, a);
    out.append(midpoint(a, b));
  }
  out.append(scaled(sum, 1.0f / static_cast<float>(corners)));
}

void Quiltex::addPointToCageGroup(int start, int k, NurbsPatch& patch, int index) {
  if (index < 0 || index > 0xFFFF) throw &cageTable;
  const int slot = cageGroupStart(start, k);
  CtrlPolyPoint& first = cageTable.data[slot];
  // An empty slot already has its entry, so it is filled in place; nothing shifts and no link
  // needs renumbering.
  if (first.run == 0) {
    first = CtrlPolyPoint{&patch, static_cast<uint16_t>(index), 1};
    return;
  }
  // The run length is stored in a signed 16-bit field, whose largest value is 32767.
  if (first.run >= 0x7FFF) throw &cageTable;
  CtrlPolyPoint added{&patch, static_cast<uint16_t>(index), static_cast<int16_t>(first.run + 1)};
  // The new entry goes in front because the first entry carries the run's length. The former first
  // entry keeps its old run, no longer read as the length: adding to a run of two leaves 3 in
  // front.
  cageTable.insert(slot, added);
  // The groups behind the new entry moved one place on; so do the links that name them.
  for (Link& link : links)
    if (link.groupStart > start) ++link.groupStart;
}

void Quiltex::spreadWeightToCageTwins(NurbsPatch& patch, int index) {
  const float w = patch.weight.at(index);
  forEachCageGroup(cageTable, [&](int start) {
    forEachRun(cageTable, start, [&](int first, int length, int slot) {
      if (slot < 0) return;
      bool holds = false;
      for (int i = first; i < first + length && !holds; ++i)
        holds = cageTable.data[i].patch == &patch && cageTable.data[i].index == index;
      if (!holds) return;
      // Each entry of the run, the given point included, takes the weight, and its weighted point
      // is made again from designPoint so that its position stays put: (2,0,0) with weight 3
      // becomes (6,0,0).
      for (int i = first; i < first + length; ++i) {
        NurbsPatch& twin = *cageTable.data[i].patch;
        const int j = cageTable.data[i].index;
        twin.weight.at(j) = w;
        twin.point.at(j) = scaled(twin.designPoint.at(j), w);
      }
    });
  });
}

void Quiltex::applyLinks() {
  for (int i = links.count - 1; i >= 0; --i) {
    const Link& link = links.data[i];
    if (!link.patch) throw &links;
    cageRunEnd(link.groupStart);
    const int corners = cageTable.data[link.groupStart].run;
    // The offset is a corner number and names the edge from that corner to the next. In a
    // four-corner face offset 3 is the last edge, running back to corner 0.
    if (link.groupOffset < 0 || link.groupOffset >= corners) throw &links;
    const Vec3<float> a = designPointOf(cageTable.data[link.groupStart + link.groupOffset], cageTable);
    const Vec3<float> b =
        designPointOf(cageTable.data[link.groupStart + (link.groupOffset + 1) % corners], cageTable);
    placeWeighted(*link.patch, link.point, lerp(a, b, link.t), cp.value);
  }
}

void Quiltex::unifyCageRunIndices() {
  forEachCageGroup(cageTable, [&](int start) {
    forEachRun(cageTable, start, [&](int first, int length, int slot) {
      if (slot < 0 || length < 2) return;
      int smallest = 0;
      for (int i = first; i < first + length; ++i) {
        NurbsPatch* patch = cageTable.data[i].patch;
        if (!patch) throw &cageTable;
        const int index = patch->cpIndex.at(cageTable.data[i].index);
        if (i == first || index < smallest) smallest = index;
      }
      // A second pass is needed because the smallest index is known only after the whole run is
      // read. Points with control point indices 12, 7 and 9 all end up on 7, so later writes
      // through cpIndex reach one shared point.
      for (int i = first; i < first + length; ++i)
        cageTable.data[i].patch->cpIndex.at(cageTable.data[i].index) = smallest;
    });
  });
}

// ---------------------------------------------------------------------------
// Re-deriving the patches

void Quiltex::rebuildPatches() {
  for (NurbsPatch* patch : patches) patch->unweightPoints();
  // Taking two arguments selects the walk's (start, end) form. The walk has just checked the
  // group, so its points are placed directly without the second check of updateCageRunPoints.
  forEachCageGroup(cageTable, [&](int start, int) { placeCageGroupPoints(start); });
  // Links come after the slots, so where a point is both, the link's position is the one that
  // stays. The patches update only when both are in place.
  applyLinks();
  for (NurbsPatch* patch : patches) patch->update();
}

void Quiltex::commitPatchPoints() {
  if (animCPActive) {
    animCPActive = false;
    for (NurbsPatch* patch : patches) {
      // A patch whose saved rest points do not match its point count is left as it is.
      if (patch->restPoints.count != patch->point.value.count) continue;
      patch->point.set(patch->restPoints);
      // A patch its build makes afresh (a cylinder not yet converted) owns no shared points.
      if (patch->cpIndex.value.count == patch->restPoints.count)
        for (int j = patch->restPoints.count - 1; j >= 0; --j)
          cp.value[unsigned(patch->cpIndex.at(j))] = patch->restPoints.data[j];
      // Emptied once restored, so these rest points are not applied again by a later commit.
      patch->restPoints.resize(0);
    }
    // The mark leaves an entry that the flush takes up at once: with no other work pending, the
    // patches are re-derived now and the build cycle waits for the update step. During a rebuild
    // of this model, the mark joins that work instead.
    markPatchesRederived(*this);
    flushModelChanges(*this);
  }
  resetPartTransforms();
}

void Quiltex::resetPartTransforms() {
  for (int i = flatParts.count - 1; i >= 0; --i) {
    Art& part = *flatParts.data[i];
    part.rotation.set(Rotation{});
    part.translation.set(Vec3<float>{0, 0, 0});
  }
  updateWorldMatrices(Matrix{});
  updateInverseWorldMatrices(Matrix{});
  meshDirty = true;
}

std::unordered_set<uint64_t> derivedCagePoints(Quiltex& model) {
  std::unordered_set<uint64_t> derived;
  M_<CtrlPolyPoint>& table = model.cageTable;
  forEachCageGroup(table, [&](int start) {
    const int end = model.cageRunEnd(start);
    // Starting past the head run leaves the corners out, yet a corner that is also a slot point of
    // another face still enters the set through that face.
    for (int i = start + table.data[start].run; i < end; ++i)
      if (table.data[i].run != 0 && table.data[i].patch)
        derived.insert(cagePointKey(table.data[i].patch, table.data[i].index));
  });
  return derived;
}
