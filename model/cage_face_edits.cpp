// Edits of a model's cage faces: made from points, points attached or linked, faces merged,
// flattened, edge slots shared.

#include "model/cage_face_edits.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>
#include <vector>

#include "core/control_point.h"
#include "core/global_lists.h"
#include "model/cage_stitching.h"
#include "model/cage_table.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/point_math.h"

namespace {

constexpr float kFarAway = 10000000.0f;

using Table = M_<CtrlPolyPoint>;

float dot(const Vec3<float>& a, const Vec3<float>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3<float> placeOf(const CtrlPolyPoint& entry) {
  return entry.patch->designPoint.at(entry.index);
}

float distanceBetween(const Vec3<float>& a, const Vec3<float>& b) {
  const Vec3<float> d = minus(a, b);
  return std::sqrt(dot(d, d));
}

CtrlPolyPoint entryOf(NurbsPatch* patch, int index, int run) {
  return CtrlPolyPoint{patch, static_cast<uint16_t>(index), static_cast<int16_t>(run)};
}

// A face of the table read by its start: corners by number (taken round), slots by number.
class Face {
 public:
  Face(Quiltex& model, int start) : model_(model), start_(start), corners_(model.cageTable.data[start].run) {}
  int start() const { return start_; }
  int corners() const { return corners_; }
  CtrlPolyPoint corner(int k) const {
    return model_.cageTable.data[start_ + ((k % corners_) + corners_) % corners_];
  }
  // The entries of edge slot k (taken round) and of the centre slot; none for an empty slot.
  M_<CtrlPolyPoint> edgeSlot(int k) const { return slot(((k % corners_) + corners_) % corners_); }
  M_<CtrlPolyPoint> centreSlot() const { return slot(corners_); }

 private:
  M_<CtrlPolyPoint> slot(int k) const {
    const int first = model_.cageGroupStart(start_, k);
    M_<CtrlPolyPoint> entries;
    const int length = std::max<int>(model_.cageTable.data[first].run, 0);
    for (int i = first; i < first + length; ++i) entries.append(model_.cageTable.data[i]);
    return entries;
  }

  Quiltex& model_;
  int start_;
  int corners_;
};

// The starts of the table's faces, for checking the starts a selection holds.
std::unordered_set<int> faceStartsOf(Quiltex& model) {
  std::unordered_set<int> starts;
  forEachCageGroup(model.cageTable, [&](int start) { starts.insert(start); });
  return starts;
}

// A new face put together entry by entry and appended in one piece.
class FaceWriter {
 public:
  explicit FaceWriter(int corners) : corners_(corners) {}
  void corner(const CtrlPolyPoint& entry) { entries_.append(entryOf(entry.patch, entry.index, corners_)); }
  void emptySlot() { entries_.append(CtrlPolyPoint{}); }
  void slot(const M_<CtrlPolyPoint>& points) {
    if (points.count == 0) return emptySlot();
    for (const CtrlPolyPoint& point : points) entries_.append(entryOf(point.patch, point.index, points.count));
  }
  void pair(const CtrlPolyPoint& a, const CtrlPolyPoint& b) { slot(M_<CtrlPolyPoint>{a, b}); }
  void appendTo(Table& table) const { table.appendArray(entries_); }

 private:
  int corners_;
  M_<CtrlPolyPoint> entries_;
};

// A selected control point of one of the model's patches, or none.
NurbsPatch* selectedPatchPoint(Quiltex& model, const ControlPoint& selected) {
  auto* patch = dynamic_cast<NurbsPatch*>(selected.node);
  if (!patch || patch->model != &model) return nullptr;
  if (selected.index < 0 || selected.index > 0xFFFF || selected.index >= patch->designPoint.value.count)
    return nullptr;
  return patch;
}

void updateEveryPatch(Quiltex& model) {
  for (NurbsPatch* patch : model.patches) patch->update();
}

// asin(dy / r) + pi/2, mirrored to 2 pi minus that right of the centre: [0, 2 pi), 0 at the centre.
float angleRoundCentre(Vec2<float> p, Vec2<float> centre) {
  const float dx = p.x - centre.x, dy = p.y - centre.y;
  const float r = std::sqrt(dx * dx + dy * dy);
  if (r == 0) return 0;
  const float angle = std::asin(std::clamp(dy / r, -1.0f, 1.0f)) + std::numbers::pi_v<float> / 2;
  return dx > 0 ? 2 * std::numbers::pi_v<float> - angle : angle;
}

}  // namespace

bool makeCageRunFromSelection(Quiltex& model, const CageProjection& project) {
  struct Taken {
    CtrlPolyPoint point;
    Vec2<float> screen;
    float angle;
    int order;
  };
  std::vector<Taken> taken;
  for (const ControlPoint& selected : selectedControlPoints)
    if (NurbsPatch* patch = selectedPatchPoint(model, selected)) {
      const CtrlPolyPoint point = entryOf(patch, selected.index, 0);
      taken.push_back({point, project(placeOf(point)), 0, int(taken.size())});
    }
  if (taken.size() < 3 || taken.size() > 0x7FFF) return false;
  Vec2<float> centre{0, 0};
  for (const Taken& each : taken) centre = {centre.x + each.screen.x, centre.y + each.screen.y};
  centre = {centre.x / float(taken.size()), centre.y / float(taken.size())};
  for (Taken& each : taken) each.angle = angleRoundCentre(each.screen, centre);
  // Decreasing angle; of equal angles the one selected later first.
  std::sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) {
    return a.angle != b.angle ? a.angle > b.angle : a.order > b.order;
  });
  FaceWriter face(int(taken.size()));
  for (const Taken& each : taken) face.corner(each.point);
  for (size_t k = 0; k <= taken.size(); ++k) face.emptySlot();
  g_selectedCageFaces = M_<int>{model.cageTable.count};
  face.appendTo(model.cageTable);
  selectedControlPoints.resize(0);
  updateEveryPatch(model);
  return true;
}

bool attachSelectionToCageRun(Quiltex& model) {
  if (g_selectedCageFaces.count == 0) return false;
  const int start = g_selectedCageFaces.data[0];
  if (!faceStartsOf(model).contains(start)) return false;
  M_<Vec3<float>> slots;
  model.cageRunSlotPositions(start, slots);
  bool attached = false;
  for (const ControlPoint& selected : selectedControlPoints) {
    NurbsPatch* patch = selectedPatchPoint(model, selected);
    if (!patch || cageRunHasPoint(model.cageTable, start, patch, selected.index)) continue;
    const Vec3<float> p = patch->designPoint.at(selected.index);
    float best = kFarAway;
    int nearest = 0;
    for (int k = 0; k < slots.count; ++k) {
      const float d = distanceBetween(slots.data[k], p);
      if (d < best) best = d, nearest = k;
    }
    model.addPointToCageGroup(start, nearest, *patch, selected.index);
    attached = true;
  }
  if (!attached) return false;
  selectedControlPoints.resize(0);
  model.updateCageRunPoints(start);
  updateEveryPatch(model);
  return true;
}

// A point linked again follows its newest edge only: its older links go.
bool linkSelectedPointToCageEdge(Quiltex& model, int start) {
  if (selectedControlPoints.count == 0 || !faceStartsOf(model).contains(start)) return false;
  const ControlPoint selected = selectedControlPoints.data[0];
  NurbsPatch* patch = selectedPatchPoint(model, selected);
  if (!patch) return false;
  const Face face(model, start);
  const Vec3<float> p = patch->designPoint.at(selected.index);
  float best = kFarAway, bestT = 0;
  int bestEdge = -1;
  Vec3<float> onEdge{};
  for (int k = 0; k < face.corners(); ++k) {
    const Vec3<float> a = placeOf(face.corner(k)), b = placeOf(face.corner(k + 1));
    const float length = distanceBetween(b, a);
    if (length == 0) continue;
    const float t = distanceBetween(p, a) / length;
    const Vec3<float> q = lerp(a, b, t);
    const float d = distanceBetween(q, p);
    if (d < best) best = d, bestT = t, bestEdge = k, onEdge = q;
  }
  if (bestEdge < 0) return false;
  patch->point.at(selected.index) = scaled(onEdge, patch->weight.at(selected.index));
  M_<Link> kept;
  for (const Link& link : model.links)
    if (link.patch != patch || link.point != selected.index) kept.append(link);
  kept.append(Link{patch, selected.index, start, bestEdge, bestT});
  model.links = kept;
  selectedControlPoints.resize(0);
  return true;
}

bool mergeSelectedCageRunPair(Quiltex& model) {
  if (g_selectedCageFaces.count != 2) return false;
  const int first = g_selectedCageFaces.data[0], second = g_selectedCageFaces.data[1];
  const std::unordered_set<int> starts = faceStartsOf(model);
  if (first == second || !starts.contains(first) || !starts.contains(second)) return false;
  const Face faces[2] = {Face(model, first), Face(model, second)};
  if (faces[0].corners() != 4 || faces[1].corners() != 4) return false;
  for (int which = 0; which < 2; ++which) {
    const Face& a = faces[which];
    const Face& b = faces[1 - which];
    for (int k = 0; k < 4; ++k) {
      if (!a.corner(k).patch) continue;
      const Vec3<float> p1 = placeOf(a.corner(k)), p2 = placeOf(a.corner(k + 1));
      for (int j = 0; j < 4; ++j) {
        if (distanceBetween(placeOf(b.corner(j)), p1) >= kCageSamePlace) continue;
        if (distanceBetween(placeOf(b.corner(j - 1)), p2) >= kCageSamePlace) continue;
        FaceWriter merged(4);
        for (const CtrlPolyPoint& corner : {a.corner(k + 3), b.corner(j + 1), b.corner(j + 2), a.corner(k + 2)})
          merged.corner(corner);
        merged.pair(a.corner(k), b.corner(j));
        merged.emptySlot();
        merged.pair(a.corner(k + 1), b.corner(j - 1));
        merged.emptySlot();
        M_<CtrlPolyPoint> centre = a.edgeSlot(k);
        centre.appendArray(b.edgeSlot(j - 1));
        merged.slot(centre);
        merged.appendTo(model.cageTable);
        M_<int> replaced{a.start(), b.start()};
        model.deleteCageRuns(replaced);
        return true;
      }
    }
  }
  return false;
}

namespace {

bool onGridCorner(const CtrlPolyPoint& entry) {
  const CageGridPlace at = cageGridPlace(entry);
  return at.columns > 0 && at.onColumnBorder() && at.onRowBorder();
}

// The edge-slot point nearest to a place among the selected faces (last face first), other than a
// face left out and a table entry left out.
struct NearestSlotPoint {
  int start = -1;
  int slot = -1;
  int entry = -1;
};
NearestSlotPoint nearestEdgeSlotPoint(Quiltex& model, const Vec3<float>& place, int leftOutFace, int leftOutEntry) {
  NearestSlotPoint nearest;
  float best = 1000000.0f;
  for (int s = g_selectedCageFaces.count - 1; s >= 0; --s) {
    const int start = g_selectedCageFaces.data[s];
    if (start == leftOutFace) continue;
    const int corners = model.cageTable.data[start].run;
    for (int k = 0; k < corners; ++k) {
      const int first = model.cageGroupStart(start, k);
      const int length = std::max<int>(model.cageTable.data[first].run, 0);
      for (int i = first; i < first + length; ++i) {
        if (i == leftOutEntry) continue;
        const float d = distanceBetween(placeOf(model.cageTable.data[i]), place);
        if (d < best) best = d, nearest = {start, k, i};
      }
    }
  }
  return nearest;
}

}  // namespace

// The corner face is searched among the selected faces from the last; its own slots never count
// as the nearest points, so the five-cornered face always replaces three faces.
bool makeCagePentagon(Quiltex& model) {
  const std::unordered_set<int> starts = faceStartsOf(model);
  for (int start : g_selectedCageFaces)
    if (!starts.contains(start)) return false;
  int a = -1, b = -1;
  for (int s = g_selectedCageFaces.count - 1; s >= 0 && a < 0; --s) {
    const Face face(model, g_selectedCageFaces.data[s]);
    if (face.corners() != 4) continue;
    for (int k = 0; k < 4 && a < 0; ++k)
      if (face.corner(k).patch && onGridCorner(face.corner(k))) a = face.start(), b = k;
  }
  if (a < 0) return false;
  const Face corner(model, a);
  const Vec3<float> place = placeOf(corner.corner(b));
  const NearestSlotPoint first = nearestEdgeSlotPoint(model, place, a, -1);
  if (first.start < 0) return false;
  const NearestSlotPoint second = nearestEdgeSlotPoint(model, place, a, first.entry);
  if (second.start < 0 || second.start == first.start) return false;
  const Face faceB(model, first.start), faceC(model, second.start);
  if (faceB.corners() != 4 || faceC.corners() != 4) return false;
  const Vec3<float> beside = placeOf(corner.corner(b + 3));
  const bool cNearer = distanceBetween(placeOf(faceC.corner(second.slot + 1)), beside) <
                       distanceBetween(placeOf(faceB.corner(first.slot + 1)), beside);
  const Face& f1 = cNearer ? faceC : faceB;
  const Face& f2 = cNearer ? faceB : faceC;
  const int g1 = cNearer ? second.slot : first.slot, g2 = cNearer ? first.slot : second.slot;
  const int t = (g1 + 1) % 4, m = (g2 + 1) % 4;
  FaceWriter pentagon(5);
  for (const CtrlPolyPoint& c :
       {corner.corner(b + 2), f1.corner(t + 1), f1.corner(t + 2), f2.corner(m + 1), f2.corner(m + 2)})
    pentagon.corner(c);
  pentagon.pair(corner.corner(b + 3), f1.corner(t));
  pentagon.emptySlot();
  pentagon.pair(f1.corner(g1), f2.corner(m));
  pentagon.emptySlot();
  pentagon.pair(f2.corner(g2), corner.corner(b + 1));
  M_<CtrlPolyPoint> centre{corner.corner(b)};
  centre.appendArray(f1.edgeSlot(g1));
  centre.appendArray(f2.edgeSlot(g2));
  pentagon.slot(centre);
  pentagon.appendTo(model.cageTable);
  M_<int> replaced{faceB.start(), faceC.start(), a};
  model.deleteCageRuns(replaced);
  return true;
}

namespace {

// A face of a ring round a gap: the face and its corner where the gap's edge on it begins.
struct RingFace {
  int start;
  int entry;
};

// The four-cornered selected face, not yet used, of another face than the one left out, with a
// corner at the place; the corner's number.
bool faceWithCornerAt(Quiltex& model, const std::vector<bool>& used, int leftOut, const Vec3<float>& place,
                      NurbsPatch* otherThan, int& slot, int& cornerNumber) {
  for (int s = 0; s < g_selectedCageFaces.count; ++s) {
    if (used[size_t(s)] || s == leftOut) continue;
    const Face face(model, g_selectedCageFaces.data[s]);
    if (face.corners() != 4) continue;
    for (int k = 0; k < 4; ++k) {
      const CtrlPolyPoint c = face.corner(k);
      if (!c.patch || c.patch == otherThan || !atCagePlace(placeOf(c), place)) continue;
      slot = s, cornerNumber = k;
      return true;
    }
  }
  return false;
}

// From the face in the slot whose corner `exit` meets another patch's face, the faces round the gap:
// each face's corner after its gap edge lies where the next face's corner begins its gap edge, until
// the walk is back at the first face. Three faces make a ring.
bool findRing(Quiltex& model, std::vector<bool>& used, int slot, int exit, std::vector<int>& slots,
              std::vector<RingFace>& ring) {
  const Face firstFace(model, g_selectedCageFaces.data[slot]);
  ring = {RingFace{firstFace.start(), exit - 1}};
  slots = {slot};
  used[size_t(slot)] = true;
  const Vec3<float> closing = placeOf(firstFace.corner(exit - 1));
  Vec3<float> place = placeOf(firstFace.corner(exit));
  NurbsPatch* from = firstFace.corner(exit).patch;
  bool closed = false;
  while (!closed && ring.size() <= 3) {
    int next = -1, entry = -1;
    if (!faceWithCornerAt(model, used, -1, place, ring.size() == 1 ? from : nullptr, next, entry)) break;
    const Face face(model, g_selectedCageFaces.data[next]);
    ring.push_back({face.start(), entry});
    slots.push_back(next);
    used[size_t(next)] = true;
    place = placeOf(face.corner(entry + 1));
    closed = atCagePlace(place, closing);
  }
  const bool isRing = closed && ring.size() == 3;
  if (!isRing)
    for (size_t i = 1; i < slots.size(); ++i) used[size_t(slots[i])] = false;
  return isRing;
}

// The six-cornered face: each face gives the two corners away from the gap, consecutive faces'
// meeting corners share an edge slot, and the centre takes a point of each face's gap-edge slot.
void writeRingFace(Quiltex& model, const std::vector<RingFace>& ring) {
  FaceWriter hexagon(6);
  M_<CtrlPolyPoint> centre;
  const size_t n = ring.size();
  std::vector<Face> faces;
  for (const RingFace& each : ring) faces.emplace_back(model, each.start);
  // The outline runs against the walk: face i, then the face before it.
  for (size_t step = 0; step < n; ++step) {
    const size_t i = (n - step) % n;
    const int s = ring[i].entry;
    hexagon.corner(faces[i].corner(s + 2));
    hexagon.corner(faces[i].corner(s + 3));
  }
  for (size_t step = 0; step < n; ++step) {
    const size_t i = (n - step) % n, before = (i + n - 1) % n;
    hexagon.emptySlot();
    hexagon.pair(faces[i].corner(ring[i].entry), faces[before].corner(ring[before].entry + 1));
  }
  for (size_t i = 0; i < n; ++i) {
    const M_<CtrlPolyPoint> gapEdge = faces[i].edgeSlot(ring[i].entry);
    if (gapEdge.count == 0) continue;
    centre.append(gapEdge.data[0]);
    selectedControlPoints.append(ControlPoint{gapEdge.data[0].patch, gapEdge.data[0].index});
  }
  hexagon.slot(centre);
  hexagon.appendTo(model.cageTable);
}

}  // namespace

bool makeCageRingFaces(Quiltex& model) {
  const std::unordered_set<int> starts = faceStartsOf(model);
  for (int start : g_selectedCageFaces)
    if (!starts.contains(start)) return false;
  std::vector<bool> used(size_t(g_selectedCageFaces.count), false);
  M_<int> replaced;
  for (int s = 0; s < g_selectedCageFaces.count; ++s) {
    if (used[size_t(s)]) continue;
    const Face face(model, g_selectedCageFaces.data[s]);
    if (face.corners() != 4) continue;
    for (int k = 0; k < 4 && !used[size_t(s)]; ++k) {
      const CtrlPolyPoint c = face.corner(k);
      int other = -1, otherCorner = -1;
      if (!c.patch || !faceWithCornerAt(model, used, s, placeOf(c), c.patch, other, otherCorner)) continue;
      std::vector<int> slots;
      std::vector<RingFace> ring;
      if (!findRing(model, used, s, k, slots, ring)) {
        used[size_t(s)] = false;
        continue;
      }
      writeRingFace(model, ring);
      for (const RingFace& each : ring) replaced.append(each.start);
    }
  }
  if (replaced.count == 0) return false;
  model.deleteCageRuns(replaced);
  return true;
}

namespace {

// The face's corners onto the plane through its centre point across its mean normal; the weighted
// points, design points and model points follow when a corner moved.
void flattenFace(Quiltex& model, int start) {
  const Face face(model, start);
  const M_<CtrlPolyPoint> centre = face.centreSlot();
  if (centre.count == 0) return;
  const Vec3<float> c = placeOf(centre.data[0]);
  Vec3<float> normal{0, 0, 0};
  for (int k = 0; k < face.corners(); ++k) {
    const Vec3<float> n = cross(minus(placeOf(face.corner(k + 1)), c), minus(placeOf(face.corner(k)), c));
    const float length = std::sqrt(dot(n, n));
    if (length > 0) normal = plus(normal, scaled(n, 1 / length));
  }
  const float length = std::sqrt(dot(normal, normal));
  if (length == 0) return;
  normal = scaled(normal, 1 / length);
  std::vector<Vec3<float>> flat;
  bool moved = false;
  for (int k = 0; k < face.corners(); ++k) {
    const Vec3<float> p = placeOf(face.corner(k));
    const Vec3<float> q = minus(p, scaled(normal, dot(minus(p, c), normal)));
    moved = moved || !atCagePlace(p, q);
    flat.push_back(q);
  }
  if (!moved) return;
  for (int k = 0; k < face.corners(); ++k) {
    const CtrlPolyPoint corner = face.corner(k);
    NurbsPatch& patch = *corner.patch;
    const Vec3<float> weighted = scaled(flat[size_t(k)], patch.weight.at(corner.index));
    patch.designPoint.at(corner.index) = flat[size_t(k)];
    patch.point.at(corner.index) = weighted;
    model.cp.value[unsigned(patch.cpIndex.at(corner.index))] = weighted;
  }
}

}  // namespace

void flattenCageFaces(Quiltex& model) {
  forEachCageGroup(model.cageTable, [&](int start) {
    if (model.cageTable.data[start].run >= 5) flattenFace(model, start);
    model.updateCageRunPoints(start);
  });
  updateEveryPatch(model);
}

namespace {

// Each weighted point of the patch into its entry of the model's list, last point first; a point
// without an index throws the patch's index list before anything is written, an index outside the
// list throws the list.
void writePointsToOwnModel(NurbsPatch& patch, M_<Vec3<float>>& cp) {
  const int n = patch.point.value.count;
  if (n > patch.cpIndex.value.count) patch.cpIndex.at(n - 1);
  const Vec3<float>* points = patch.point.value.data;
  const int* indices = patch.cpIndex.value.data;
  Vec3<float>* shared = cp.data;
  const unsigned sharedCount = unsigned(cp.count);
  for (int i = n - 1; i >= 0; --i) {
    const unsigned target = unsigned(indices[i]);
    if (target >= sharedCount) throw &cp;
    shared[target] = points[i];
  }
}

}  // namespace

void reapplyPatchControlPoints(Quiltex& model, NurbsPatch* first, int count) {
  markPatchesRederived(model);
  flushModelChanges(model);
  const int from = first ? first->patchListIndex : model.patches.count;
  for (int p = from; p < from + count && p < model.patches.count; ++p) {
    NurbsPatch& patch = *model.patches.data[p];
    // Each weighted point written to its shared entry (through the patch when it names another model).
    const bool ownModel = patch.model == &model;
    if (ownModel) {
      writePointsToOwnModel(patch, model.cp.value);
      continue;
    }
    for (int i = patch.point.value.count - 1; i >= 0; --i) {
      const Vec3<float> weighted = patch.point.value.data[i];
      patch.setControlPoint(i, weighted.x, weighted.y, weighted.z);
    }
  }
}

namespace {

bool onPatchBorder(const CtrlPolyPoint& entry) {
  const CageGridPlace at = cageGridPlace(entry);
  return at.columns > 0 && (at.onColumnBorder() || at.onRowBorder());
}

int modelPointOf(const CtrlPolyPoint& entry) {
  return entry.patch->cpIndex.at(entry.index);
}

// The edge slot between two neighbouring corners (the lower number's, or n - 1 for n - 1 and 0);
// -1 when they are no neighbours.
int edgeBetween(int c1, int c2, int corners) {
  const int low = std::min(c1, c2), high = std::max(c1, c2);
  if (high - low == 1) return low;
  if (low == 0 && high == corners - 1) return corners - 1;
  return -1;
}

// The numbers of a face's corners whose model point is the given one.
std::vector<int> cornersOfModelPoint(const Face& face, int modelPoint) {
  std::vector<int> found;
  for (int k = 0; k < face.corners(); ++k)
    if (face.corner(k).patch && modelPointOf(face.corner(k)) == modelPoint) found.push_back(k);
  return found;
}

void shareEdgeSlot(Quiltex& model, const Face& r1, int c1, int c2) {
  const int edge1 = edgeBetween(c1, c2, r1.corners());
  if (edge1 < 0) return;
  const int mp1 = modelPointOf(r1.corner(c1)), mp2 = modelPointOf(r1.corner(c2));
  const M_<CtrlPolyPoint> own = r1.edgeSlot(edge1);
  if (own.count == 0) return;
  forEachCageGroup(model.cageTable, [&](int start) {
    if (start == r1.start()) return;
    const Face r2(model, start);
    for (int d1 : cornersOfModelPoint(r2, mp1))
      for (int d2 : cornersOfModelPoint(r2, mp2)) {
        const int edge2 = edgeBetween(d1, d2, r2.corners());
        if (edge2 < 0) continue;
        const M_<CtrlPolyPoint> theirs = r2.edgeSlot(edge2);
        if (theirs.count == 0) continue;
        const int shared = modelPointOf(theirs.data[0]);
        for (const CtrlPolyPoint& point : own) point.patch->cpIndex.at(point.index) = shared;
      }
  });
}

}  // namespace

void shareCageEdgeGroupsAtPoint(Quiltex& model, NurbsPatch& patch, int index) {
  forEachCageGroup(model.cageTable, [&](int start) {
    const Face r1(model, start);
    for (int c1 = 0; c1 < r1.corners(); ++c1) {
      const CtrlPolyPoint corner = r1.corner(c1);
      if (corner.patch != &patch || corner.index != index) continue;
      for (int c2 = r1.corners() - 1; c2 >= 0; --c2) {
        if (c2 == c1 || !r1.corner(c2).patch || !onPatchBorder(r1.corner(c2))) continue;
        shareEdgeSlot(model, r1, c1, c2);
        break;
      }
    }
  });
  for (int i = model.patches.count - 1; i >= 0; --i) model.patches.data[i]->loadPointsFromModel();
}
