/*
 * Builds a second shell for a model's patches and, separately, a strip that joins two open rims.
 * The shell path copies the patches, lets ShellOffsets move the copies' design points along
 * normals sampled from the sources, and only then reweights and reverses the copies. The strip
 * path records the outlines of the model's patches, sends two BorderWalkers along them in step and
 * turns each pair of points into one column. Both paths recognise shared points by exactly equal
 * positions, so points that differ in the last bit count as separate.
 */
#include "model/change_path.h"
#include "modelling/double_surface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "modelling/patch_copies.h"
#include "modelling/patch_duplication.h"
#include "modelling/patch_helpers.h"
#include "nodes/visual_aid.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/point_math.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"

namespace {

constexpr float kShellOffset = 0.008f;
constexpr float kNormalStep = 0.0001f;
constexpr int kMostFilletSteps = 1000;

int columnsOf(const NurbsPatch& p) {
  return wholeCount(p.dim.value.x);
}
int rowsOf(const NurbsPatch& p) {
  return wholeCount(p.dim.value.y);
}

// Positions compared exactly, as bit patterns (-0 counted as 0).
struct PointKey {
  std::uint32_t x, y, z;
  bool operator==(const PointKey&) const = default;
};
struct PointKeyHash {
  std::size_t operator()(const PointKey& k) const {
    return (std::size_t(k.x) * 0x9e3779b97f4a7c15ull) ^ (std::size_t(k.y) * 0xc2b2ae3d27d4eb4full) ^ k.z;
  }
};
PointKey keyOf(const Vec3<float>& p) {
  // Adding 0.0f turns -0 into +0 and leaves other numbers alone, so both zeros get the same bits
  // and the same hash.
  return {std::bit_cast<std::uint32_t>(p.x + 0.0f), std::bit_cast<std::uint32_t>(p.y + 0.0f),
          std::bit_cast<std::uint32_t>(p.z + 0.0f)};
}

// ---- the inner shell

// Which copy points are already offset, and which copy points start at each position (a copy starts
// where its source lies).
class ShellOffsets {
 public:
  // The two lists run parallel: copies[c] must be the copy of sources.data[c], with the same point
  // order. The copies vector is kept by reference and has to outlive this object.
  ShellOffsets(const M_<NurbsPatch*>& sources, const std::vector<NurbsPatch*>& copies)
      : copies_(copies), done_(copies.size()) {
    for (std::size_t c = 0; c < copies.size(); ++c) {
      const M_<Vec3<float>>& points = sources.data[c]->designPoint.value;
      done_[c].assign(std::size_t(copies[c]->designPoint.value.count), false);
      for (int i = 0; i < points.count && i < copies[c]->designPoint.value.count; ++i)
        at_[keyOf(points.data[i])].push_back({int(c), i});
    }
  }

  // Point k of the source's copy moves to the source's position + offset N; every copy point still
  // at that position moves with it.
  void offset(std::size_t copy, const NurbsPatch& source, int k, const Vec3<float>& n) {
    // A point moves once, so the first normal to reach it wins and later calls for it do nothing.
    // Without this a point shared by two patches would be placed again by the second one, and the
    // place would depend on both.
    if (k < 0 || k >= source.designPoint.value.count || std::size_t(k) >= done_[copy].size() ||
        done_[copy][std::size_t(k)])
      return;
    const Vec3<float> from = source.designPoint.value.data[k];
    const Vec3<float> to = plus(from, scaled(n, kShellOffset));
    move(copy, k, to);
    // The lookup goes by the source position, because the copy's own point has just moved away
    // from it.
    auto shared = at_.find(keyOf(from));
    if (shared == at_.end()) return;
    for (const auto& [c, i] : shared->second)
      if (!done_[std::size_t(c)][std::size_t(i)]) move(std::size_t(c), i, to);
  }

 private:
  void move(std::size_t copy, int i, const Vec3<float>& to) {
    copies_[copy]->designPoint.value.data[i] = to;
    done_[copy][std::size_t(i)] = true;
  }

  const std::vector<NurbsPatch*>& copies_;
  std::vector<std::vector<bool>> done_;
  std::unordered_map<PointKey, std::vector<std::pair<int, int>>, PointKeyHash> at_;
};

// The interior point (a, c) of the source and the border points next to it, in the fixed order.
void offsetAroundInteriorPoint(ShellOffsets& shell, std::size_t copy, NurbsPatch& source, int a, int c) {
  const int u = columnsOf(source), v = rowsOf(source);
  // Grid indexes stand in for surface parameters: in a patch of 5 columns and 5 rows, row 1,
  // column 2 samples the normal at u = 0.5, v = 0.25.
  Vec3<float> n = surfaceNormalAt(source, float(c) / float(u - 1), float(a) / float(v - 1));
  if (!source.insideOut.value) n = scaled(n, -1);
  auto at = [&](int row, int column) { shell.offset(copy, source, row * u + column, n); };
  at(a, c);
  // Border points have no normal of their own and borrow that of the interior point beside them.
  // In a 5 by 5 patch the point (1, 1) also moves (0, 0), (0, 1) and (1, 0). With three rows, row
  // 1 is next to both outer rows and serves both.
  for (int row : {0, v - 1}) {
    if (a != (row == 0 ? 1 : v - 2)) continue;
    if (c == 1) at(row, 0);
    if (c == u - 2) at(row, u - 1);
    at(row, c);
  }
  if (c == 1) at(a, 0);
  if (c == u - 2) at(a, u - 1);
}

// ---- the fillet

struct BorderWalker {
  NurbsPatch* patch = nullptr;
  int index = 0;
  // Sides are numbered 1 for the first row, 2 for the last column, 3 for the last row and 4 for
  // the first column. Forward means a rising index, on rows and columns alike.
  int side = 1;
  bool forward = true;
};

// One place of a position on a patch's outline, in the order the walk looks at them: the model's patch
// list from its end; in a patch its first and last rows column by column, then its first and last
// columns row by row (the corners with the rows).
struct OutlinePlace {
  int order;       // the patch's place in the model's list
  bool alongRow;   // the rows' pass, else the columns'
  int position;    // column (rows' pass) or row (columns' pass)
  bool last;       // the last row or column
  NurbsPatch* patch;
  int index;
};

class Outlines {
 public:
  explicit Outlines(Quiltex& model) {
    for (int q = 0; q < model.patches.count; ++q) addPatch(*model.patches.data[q], q);
    for (auto& entry : at_)
      std::sort(entry.second.begin(), entry.second.end(), [](const OutlinePlace& a, const OutlinePlace& b) {
        // The negated order puts later patches first, and !alongRow puts the rows' pass before the
        // columns'. The walk takes the first place that settles it, so this order decides which
        // neighbour it enters.
        return std::tuple(-a.order, !a.alongRow, a.position, a.last) <
               std::tuple(-b.order, !b.alongRow, b.position, b.last);
      });
  }

  // The point lies on no other patch's outline; an index outside the patch is not open.
  bool isOpenBorderPoint(int index, const NurbsPatch& patch) const {
    if (index < 0 || index >= patch.designPoint.value.count) return false;
    // Only other patches close a point. A position that the patch itself holds twice, as at a
    // joined seam, stays open.
    for (const OutlinePlace& place : placesOf(patch.designPoint.value.data[index]))
      if (place.patch != &patch) return false;
    return true;
  }

  const std::vector<OutlinePlace>& placesOf(const Vec3<float>& p) const {
    static const std::vector<OutlinePlace> none;
    auto found = at_.find(keyOf(p));
    return found == at_.end() ? none : found->second;
  }

 private:
  void addPatch(NurbsPatch& q, int order) {
    const int u = columnsOf(q), v = rowsOf(q), count = q.designPoint.value.count;
    auto add = [&](bool alongRow, int position, bool last, int index) {
      if (index >= 0 && index < count)
        at_[keyOf(q.designPoint.value.data[index])].push_back({order, alongRow, position, last, &q, index});
    };
    for (int j = 0; j < u; ++j) {
      add(true, j, false, j);
      add(true, j, true, u * (v - 1) + j);
    }
    // Rows 0 and v - 1 are left out because their end points are the corners, already entered by
    // the loop above.
    for (int r = 1; r < v - 1; ++r) {
      add(false, r, false, r * u);
      add(false, r, true, r * u + u - 1);
    }
  }

  std::unordered_map<PointKey, std::vector<OutlinePlace>, PointKeyHash> at_;
};

// The walker goes over onto another patch whose outline holds its point; true when the search ended.
bool continueOnPlace(BorderWalker& w, const OutlinePlace& place, const Outlines& outlines) {
  NurbsPatch& q = *place.patch;
  const int u = columnsOf(q), i = place.index;
  auto open = [&](int index) { return outlines.isOpenBorderPoint(index, q); };
  // The walker is moved before the tests, which read its new patch. On a false result it stands on
  // q with its old direction while the caller tries the next place.
  w.patch = &q;
  w.index = i;
  if (!place.alongRow) {  // a side column inside the rows
    w.side = place.last ? 2 : 4;
    if (open(i + u))
      w.forward = true;
    else if (open(i - u))
      w.forward = false;
    return true;
  }
  const bool top = !place.last;
  const int rowSide = top ? 1 : 3;
  if (place.position == 0 || place.position == u - 1) {  // a corner: the column side first
    const bool firstColumn = place.position == 0;
    const int alongRow = firstColumn ? i + 1 : i - 1;
    // In a patch 4 wide and 3 high, corner 0 first tries index 4, giving side 4 forward, then
    // index 1, giving side 1 forward. Corner 11 tries 7, then 10, and runs backward in both cases.
    if (open(top ? i + u : i - u)) {
      w.side = firstColumn ? 4 : 2;
      w.forward = top;
    } else if (open(alongRow)) {
      w.side = rowSide;
      w.forward = firstColumn;
    }
    return true;
  }
  w.side = rowSide;
  if (open(i + 1)) {
    w.forward = true;
    return true;
  }
  if (open(i - 1)) {
    w.forward = false;
    return true;
  }
  return false;
}

// A walker that left its patch (it started inside it, or its patch's lists are short) ends the walk.
bool onPatch(const BorderWalker& w) {
  return w.index >= 0 && w.index < w.patch->point.value.count && w.index < w.patch->designPoint.value.count;
}

void continueWalkOnNeighbour(BorderWalker& w, const Outlines& outlines) {
  const NurbsPatch* start = w.patch;
  // The places are looked up once, from the position where the walker stood on arrival. The
  // starting patch is remembered as well, since continueOnPlace changes w.patch during the loop.
  const std::vector<OutlinePlace>& places = outlines.placesOf(w.patch->designPoint.value[unsigned(w.index)]);
  for (const OutlinePlace& place : places)
    if (place.patch != start && continueOnPlace(w, place, outlines)) return;
}

void stepAlongBorder(BorderWalker& w, const Outlines& outlines) {
  continueWalkOnNeighbour(w, outlines);
  // The sizes are read after the possible change of patch, because the step and the corner indexes
  // belong to the patch the walker is on now.
  const int u = columnsOf(*w.patch), v = rowsOf(*w.patch);
  const int e = u * (v - 1), last = u * v - 1;
  const int step = (w.side == 1 || w.side == 3) ? 1 : u;
  w.index += w.forward ? step : -step;
  struct Turn {
    int side;
    bool forward;
    int reaches;
    int newSide;
    bool newForward;
  };
  // Each row gives the corner that ends a side and the side that follows. With 4 columns and 3
  // rows, a forward walk from 0 goes 1, 2, 3, turns to side 2 for 7, 11, then to side 3 backward
  // for 10, 9, 8, and returns up side 4 through 4 to 0.
  const Turn turns[] = {{1, true, u - 1, 2, true},  {2, true, last, 3, false}, {3, true, last, 2, false},
                        {4, true, e, 3, true},      {1, false, 0, 4, true},    {2, false, u - 1, 1, false},
                        {3, false, e, 4, false},    {4, false, 0, 1, true}};
  for (const Turn& turn : turns)
    if (turn.side == w.side && turn.forward == w.forward && turn.reaches == w.index) {
      w.side = turn.newSide;
      w.forward = turn.newForward;
      return;
    }
}

// The strip's rows: walker 1's points, the means, walker 2's points.
struct FilletRows {
  M_<Vec3<float>> rows[3];
};

void addFilletColumn(const BorderWalker& w1, const BorderWalker& w2, FilletRows& strip) {
  // The strip takes the weighted points, whereas the walk matches positions by design points.
  const Vec3<float> a = w1.patch->point.value[unsigned(w1.index)];
  const Vec3<float> b = w2.patch->point.value[unsigned(w2.index)];
  strip.rows[0].append(a);
  strip.rows[1].append(midpoint(a, b));
  strip.rows[2].append(b);
}

void buildStrip(Quiltex& model, NurbsPatch& strip, const FilletRows& rows) {
  const int columns = rows.rows[0].count;
  allocatePatchGrid(model, strip, columns, 3);
  strip.point.value.resize(0);
  // The rows are laid end to end, so column j of row r is at r * columns + j. With 5 columns the
  // midpoints take indexes 5 to 9.
  for (const M_<Vec3<float>>& row : rows.rows) strip.point.value.appendArray(row);
  makeQuadraticBezierSplineKnots(strip.uKnot.value, columns);
  makeQuadraticBezierSplineKnots(strip.vKnot.value, 3);
  strip.inCage = true;
  strip.unweightPoints();
  strip.copyPointsAndWeightsToModel();
}

}  // namespace

Vec3<float> surfaceNormalAt(NurbsPatch& patch, float u, float v) {
  if (u > 1) u -= 1;
  if (u < 0 || v < 0 || v > 1) return {0, 0, 1};
  // Reversing one step reverses the cross product, so the sign flips with it and the normal keeps
  // its direction. At u = 1, v = 0.5 only du turns negative and the sign becomes +1; at u = v = 1
  // both turn and it is -1 again.
  float du = kNormalStep, dv = kNormalStep, sign = -1;
  if (u + du > 1) {
    du = -du;
    sign = -sign;
  }
  if (v + dv > 1) {
    dv = -dv;
    sign = -sign;
  }
  const Vec3<float> a = patch.pointAtUV(u, v);
  const Vec3<float> n = cross(minus(patch.pointAtUV(u + du, v + dv), a), minus(patch.pointAtUV(u, v + dv), a));
  const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // A zero normal avoids a division by zero; points offset with it stay in place but still count
  // as done.
  if (length == 0) return {0, 0, 0};
  return scaled(n, sign / length);
}

void createDoubleSurface(Quiltex& model) {
  M_<NurbsPatch*> sources;
  for (NurbsPatch* patch : model.patches) sources.append(patch);
  // One index map serves all the copies, so a control point shared by two sources is remapped the
  // same way in both copies.
  M_<int> map;
  duplicateUsedControlPoints(model, sources, map);
  std::vector<Ptr<NurbsPatch>> held;
  std::vector<NurbsPatch*> copies;
  for (NurbsPatch* source : sources) {
    Ptr<NurbsPatch> copy = duplicatePatchRemapped(*source, map);
    if (source->name.length() != 0) copy->name = source->name + String("B");
    copy->model = &model;
    model.build.value.append(Ptr<Node>(copy.get()));
    copy->update();
    held.push_back(copy);
    copies.push_back(copy.get());
  }
  rebuildSceneTreeList();
  model.linkMirrorPartners();
  refreshAfterSceneEdit(false);
  ShellOffsets shell(sources, copies);
  // Patches are taken from last to first, so at a shared border the later patch's normal is the
  // one that counts.
  for (int s = sources.count - 1; s >= 0; --s) {
    NurbsPatch& source = *sources.data[s];
    const int u = columnsOf(source), v = rowsOf(source);
    for (int a = 1; a < v - 1; ++a)
      for (int c = 1; c < u - 1; ++c) offsetAroundInteriorPoint(shell, std::size_t(s), source, a, c);
  }
  // This waits until every source has been handled, because offsetting one patch can move points
  // of another's copy. Reversing the rows earlier would also break the match between source and
  // copy indexes that ShellOffsets relies on.
  for (int c = int(copies.size()) - 1; c >= 0; --c) {
    NurbsPatch& copy = *copies[std::size_t(c)];
    copy.weightPoints();
    copy.reverseRows();
    copy.copyPointsAndWeightsToModel();
    copy.inCage = true;
    copy.update();
  }
  model.rebuildCageVertexTable();
  refreshSelectedVisualAid();
}

void createDoubleSurfaceCommand() {
  auto* patch = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  auto* model = patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
  if (model) createDoubleSurface(*model);
}

void filletDoubleSurfaceEdge() {
  if (selectedControlPoints.count != 2) return;
  auto* a = dynamic_cast<NurbsPatch*>(selectedControlPoints.data[0].node);
  auto* b = dynamic_cast<NurbsPatch*>(selectedControlPoints.data[1].node);
  auto* model = a ? dynamic_cast<Quiltex*>(a->model) : nullptr;
  M_<Ptr<Node>>* list = a ? parentBuildList(*a) : nullptr;
  if (!b || !model || !list) return;
  const Ptr<Node> keepModel(model);
  const Outlines outlines(*model);
  // The walkers set off in opposite directions along side 1; a neighbouring patch that holds the
  // starting point can change both side and direction at the first step.
  BorderWalker w1{a, selectedControlPoints.data[0].index, 1, false};
  BorderWalker w2{b, selectedControlPoints.data[1].index, 1, true};
  FilletRows rows;
  for (int k = 0; k <= kMostFilletSteps && onPatch(w1) && onPatch(w2); ++k) {
    addFilletColumn(w1, w2, rows);
    // The test follows the append, so the column where walker 1 is back at its start is included
    // and closes the strip. A rim of 12 steps gives 13 columns. Without a return, the walk stops
    // after 1001 columns or when a walker leaves its patch.
    if (k > 0 && w1.patch == a && w1.index == selectedControlPoints.data[0].index) break;
    stepAlongBorder(w1, outlines);
    stepAlongBorder(w2, outlines);
  }
  // A single column spans no surface, so the command ends here before the model has been changed.
  if (rows.rows[0].count < 2) return;
  Ptr<NurbsPatch> strip(new NurbsPatch);
  strip->sync.value = true;
  strip->uJoinEnds.value = false;
  strip->model = model;
  list->append(Ptr<Node>(strip.get()));
  buildStrip(*model, *strip, rows);
  refreshAfterSceneEdit(false);
  strip->update();
  model->rebuildCageVertexTable();
  model->linkMirrorPartners();
  markModelChanged(*model);
  for (NurbsPatch* patch : model->patches) patch->ensureStem();
  refreshSelectedVisualAid();
}
