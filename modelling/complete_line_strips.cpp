// The insert along a chain of joined patches: instead of two new control lines in each patch, one
// strip patch carries the new line through the whole chain. Each patch of the chain was cut at the
// joint line next to the picked line, so that line now lies on a patch edge; the patch is pulled
// back to a new edge between its last tangent line and the new line, and the strip fills the gap:
// its rows are the old joint line (shared with the pieces beyond), the new tangent line and the
// patch's new edge (shared with the patch). Mirrored chains get a mirror strip; the two become one
// strip where they meet on the mirror plane. At the mirror seam a strip three columns wide is put
// in along the seam instead.

#include <vector>

#include "core/debug_log.h"
#include "model/quiltex.h"
#include "modelling/complete_line_tool.h"
#include "modelling/patch_helpers.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_index_terms.h"
#include "nurbs/point_math.h"
#include "sceneio/node_naming.h"
#include "ui/scene_tree_refresh.h"

namespace {

Vec3<float> mirroredX(const Vec3<float>& p) {
  return {-p.x, p.y, p.z};
}

// The three points of a strip column by their part in the insert: the old joint (on the edge of the
// pieces beyond), the new tangent point, and the patch's new edge point.
enum StripRole { kJointPoint, kTangentPoint, kEdgePoint };

// A column of the main strip or of its mirror strip.
struct ColumnRef {
  bool mirror = false;
  int column = 0;
};

struct StripPoint {
  Vec3<float> at{};
  int cp = -1;  // a control point it shares from the start; -1: a fresh one
};

struct StripColumn {
  StripPoint points[3];  // by StripRole
  int oldJoint = -1;     // the joint's control point before the insert
  // The column is another one (on the mirror plane, or where the chain comes round to its start).
  bool shared = false;
  ColumnRef same;
};

// A patch point that takes the edge point of a strip column (the patch now ends there).
struct HandOver {
  NurbsPatch* patch = nullptr;
  int index = 0;
  ColumnRef column;
};

struct ChainStrip {
  std::vector<StripColumn> columns[2];  // the main strip's, the mirror strip's
  std::vector<HandOver> handOvers;
  bool mirrored = false;
  bool jointFirst = true;  // the old joint lies in the strip's row 0 (else row 2)

  StripColumn& at(ColumnRef ref) { return columns[ref.mirror][std::size_t(ref.column)]; }
  int count() const { return int(columns[0].size()); }
};

// The point of the patch's other half that mirrors point i: the twin's point i, or the mirrored
// column of a patch that is its own mirror image.
struct PointRef {
  NurbsPatch* patch = nullptr;
  int index = 0;
};

PointRef mirrorImage(NurbsPatch& patch, int i) {
  if (!patch.mirror.value) return {};
  if (NurbsPatch* partner = patch.mirrorPartner)
    return i < partner->cpIndex.value.count ? PointRef{partner, i} : PointRef{};
  return {&patch, mirroredInRow(i, uCount(patch))};
}

// Point index of cross index k on the record's line, and the step to the next line.
int pointOnLine(const Insert& record, int k) {
  const int u = uCount(*record.patch);
  return record.alongColumn ? k * u + record.line : record.line * u + k;
}

int lineStep(const Insert& record) {
  return record.alongColumn ? 1 : uCount(*record.patch);
}

// The joint of the record's pair of lines at cross index k: the line itself when it is even, the
// next one when it is odd.
int jointOnLine(const Insert& record, int k) {
  return pointOnLine(record, k) + (record.line % 2 ? lineStep(record) : 0);
}

// The strip's rows follow the first record so that the strip faces as its patch does: along a
// column line its u runs with the rows, along a row line with the columns.
bool jointOnFirstRow(const Insert& record) {
  const bool odd = record.line % 2 == 1;
  bool first = record.alongColumn ? odd : !odd;
  if (!record.ascending) first = !first;
  if (record.patch->effectiveInsideOut()) first = !first;
  return first;
}

int stripRow(const ChainStrip& chain, int role) {
  if (role == kTangentPoint) return 1;
  return (role == kJointPoint) == chain.jointFirst ? 0 : 2;
}

// [SECTION] The walk along the chain

struct ChainWalk {
  ChainStrip& chain;
  M_<MirrorPatch>& touched;
};

void handOver(ChainWalk& walk, NurbsPatch& patch, int index, int column) {
  walk.chain.handOvers.push_back({&patch, index, {false, column}});
  if (!walk.chain.mirrored) return;
  const PointRef image = mirrorImage(patch, index);
  if (image.patch) walk.chain.handOvers.push_back({image.patch, image.index, {true, column}});
}

// The mirror strip's column for a main column: the main column itself where the joint lies on the
// mirror plane (its image is the same control point), else its points with x negated, the joint
// shared with the image's.
StripColumn mirrorColumnOf(const StripColumn& column, NurbsPatch& patch, int joint, int g) {
  StripColumn image;
  for (int role = 0; role < 3; ++role) image.points[role].at = mirroredX(column.points[role].at);
  const PointRef other = mirrorImage(patch, joint);
  const int otherCp = other.patch ? other.patch->cpIndex.value[unsigned(other.index)] : -1;
  const bool pole = column.points[kJointPoint].cp >= 0 && column.points[kJointPoint].cp == column.points[kEdgePoint].cp;
  if (otherCp >= 0 && otherCp == column.oldJoint) {
    image.shared = true;
    image.same = {false, g};
  } else {
    for (int role = 0; role < 3; ++role)
      if (role == kJointPoint || pole) image.points[role].cp = otherCp;
    image.oldJoint = otherCp;
  }
  return image;
}

// One point along the record: the new tangent point X at t between the picked line's point A and the
// next line's point B, the patch's new edge point N halfway between X and the tangent point on the
// patch's side; the joint keeps its control point in the strip.
StripColumn columnAt(const Insert& record, int k) {
  NurbsPatch& patch = *record.patch;
  const M_<Vec3<float>>& d = patch.designPoint.value;
  const M_<int>& cp = patch.cpIndex.value;
  const unsigned a = unsigned(pointOnLine(record, k)), b = unsigned(int(a) + lineStep(record));
  StripColumn column;
  if (cp[a] == cp[b]) {  // a pole: the column closes onto it
    for (StripPoint& point : column.points) point = {d[a], cp[a]};
    column.oldJoint = cp[a];
    return column;
  }
  const bool jointIsB = record.line % 2 == 1;
  const Vec3<float> x = lerp(d[a], d[b], record.t);
  const unsigned joint = jointIsB ? b : a;
  column.points[kJointPoint] = {d[joint], cp[joint]};
  column.points[kTangentPoint] = {x, -1};
  column.points[kEdgePoint] = {jointIsB ? midpoint(d[a], x) : midpoint(x, d[b]), -1};
  column.oldJoint = cp[joint];
  return column;
}

// The columns of record k of the chain (first .. last). A record followed by another stops before
// its last point, which the next record's first point is; that point of the record before is handed
// over with it. The chain's very last point closes the strip onto its first when it is the same
// joint.
void walkRecord(ChainWalk& walk, const M_<Insert>& list, int k, int first, int last) {
  const Insert& record = list[unsigned(k)];
  NurbsPatch& patch = *record.patch;
  addTouchedPatch(walk.touched, &patch, record.ascending);
  const int from = chainWalkEnd(record, record.from, k == first), to = chainWalkEnd(record, record.to, k == last);
  const int step = from <= to ? 1 : -1;
  const int end = k == last ? to : to - step;
  ChainStrip& chain = walk.chain;
  for (int c = from; step > 0 ? c <= end : c >= end; c += step) {
    const int g = chain.count();
    const int joint = jointOnLine(record, c);
    StripColumn column = columnAt(record, c);
    const bool closes = k == last && c == end && g > 1 && column.oldJoint == chain.columns[0][0].oldJoint;
    StripColumn image = mirrorColumnOf(column, patch, joint, g);
    if (closes) {
      column.shared = true;
      column.same = {false, 0};
      if (!image.shared) {
        image.shared = true;
        image.same = {true, 0};
      }
    }
    chain.columns[0].push_back(column);
    chain.columns[1].push_back(image);
    const bool pole = column.points[kJointPoint].cp == column.points[kEdgePoint].cp;
    if (pole) continue;
    handOver(walk, patch, joint, g);
    if (c == from && k > first) {
      const Insert& previous = list[unsigned(k - 1)];
      handOver(walk, *previous.patch, jointOnLine(previous, chainWalkEnd(previous, previous.to, false)), g);
    }
  }
}

// [SECTION] Laying the columns out into patches

// Where a column of the chain ends up: which strip patch and which column of it.
struct Placement {
  int strip = -1;
  int column = 0;
};

struct StripLayout {
  std::vector<std::vector<ColumnRef>> strips;  // each strip's columns, in order
  bool twins = false;                           // two strips: the main one and its mirror twin
};

ColumnRef follow(ChainStrip& chain, ColumnRef ref) {
  for (int guard = 0; guard < 4 && chain.at(ref).shared; ++guard) ref = chain.at(ref).same;
  return ref;
}

void appendRange(std::vector<ColumnRef>& out, bool mirror, int from, int to) {
  const int step = from <= to ? 1 : -1;
  for (int c = from; step > 0 ? c <= to : c >= to; c += step) out.push_back({mirror, c});
}

// The main strip absorbs its mirror strip where the two meet on the mirror plane, the mirror strip
// run backwards: after the main strip's last column when they meet at the chain's end, else before
// its first. The shared column stands once; the strip is its own mirror image.
std::vector<ColumnRef> appendMirrorStrip(int k, bool atEnd) {
  std::vector<ColumnRef> merged;
  if (!atEnd) appendRange(merged, true, k - 1, 1);
  appendRange(merged, false, 0, k - 1);
  if (atEnd) appendRange(merged, true, k - 2, 0);
  return merged;
}

// Strip and mirror strip meeting on the mirror plane become one; otherwise they stay two, twins.
StripLayout layoutOf(ChainStrip& chain) {
  StripLayout layout;
  const int k = chain.count();
  std::vector<ColumnRef> main;
  appendRange(main, false, 0, k - 1);
  if (!chain.mirrored) {
    layout.strips.push_back(main);
    return layout;
  }
  const StripColumn& firstImage = chain.columns[1].front();
  const StripColumn& lastImage = chain.columns[1].back();
  const bool startShared = firstImage.shared && !firstImage.same.mirror && firstImage.same.column == 0;
  const bool endShared = lastImage.shared && !lastImage.same.mirror && lastImage.same.column == k - 1;
  if (startShared || endShared) {
    layout.strips.push_back(appendMirrorStrip(k, endShared));
    return layout;
  }
  layout.strips.push_back(main);
  std::vector<ColumnRef> mirror;
  appendRange(mirror, true, 0, k - 1);
  layout.strips.push_back(mirror);
  layout.twins = true;
  return layout;
}

Ptr<NurbsPatch> newStripPatch(Quiltex& model, M_<Ptr<Node>>& list) {
  Ptr<NurbsPatch> strip = new NurbsPatch();
  strip->sync.value = true;
  strip->uJoinEnds.value = false;
  strip->inCage = true;
  strip->model = &model;
  list.append(Ptr<Node>(strip.get()));
  return strip;
}

// The strips of the chain with their control points: fresh ones, the joints' shared ones, and
// those of the columns they share with another.
struct BuiltStrips {
  std::vector<Ptr<NurbsPatch>> patches;
  std::vector<Placement> placed[2];
};

int placedIndex(const ChainStrip& chain, const BuiltStrips& built, ColumnRef ref, int role) {
  const Placement& p = built.placed[ref.mirror][std::size_t(ref.column)];
  const NurbsPatch& strip = *built.patches[std::size_t(p.strip)];
  return stripRow(chain, role) * uCount(strip) + p.column;
}

void fillStripPoints(ChainStrip& chain, const StripLayout& layout, BuiltStrips& built) {
  for (int pass = 0; pass < 2; ++pass)  // columns of their own first, then those sharing another's
    for (std::size_t s = 0; s < layout.strips.size(); ++s) {
      NurbsPatch& strip = *built.patches[s];
      for (std::size_t c = 0; c < layout.strips[s].size(); ++c) {
        const StripColumn& column = chain.at(layout.strips[s][c]);
        if (column.shared != (pass == 1)) continue;
        const ColumnRef source = follow(chain, layout.strips[s][c]);
        for (int role = 0; role < 3; ++role) {
          const unsigned i = unsigned(stripRow(chain, role) * uCount(strip) + int(c));
          strip.designPoint.value[i] = chain.at(source).points[role].at;
          if (pass == 1) {
            const Placement& there = built.placed[source.mirror][std::size_t(source.column)];
            const NurbsPatch& owner = *built.patches[std::size_t(there.strip)];
            strip.cpIndex.value[i] = owner.cpIndex.value[unsigned(placedIndex(chain, built, source, role))];
          } else if (column.points[role].cp >= 0) {
            strip.cpIndex.value[i] = column.points[role].cp;
          }
        }
      }
    }
}

BuiltStrips buildStrips(Quiltex& model, ChainStrip& chain, const StripLayout& layout, const StripLists& lists) {
  BuiltStrips built;
  built.placed[0].resize(std::size_t(chain.count()));
  built.placed[1].resize(std::size_t(chain.count()));
  for (std::size_t s = 0; s < layout.strips.size(); ++s) {
    const bool twin = layout.twins && s == 1;
    Ptr<NurbsPatch> strip = newStripPatch(model, twin ? *lists.mirrorList : *lists.list);
    const int columns = int(layout.strips[s].size());
    allocatePatchGrid(model, *strip, columns, 3);
    strip->designPoint.value.resize(columns * 3);
    for (int c = 0; c < columns; ++c) {
      const ColumnRef ref = layout.strips[s][std::size_t(c)];
      built.placed[ref.mirror][std::size_t(ref.column)] = {int(s), c};
    }
    built.patches.push_back(strip);
  }
  // A column left out of the layout (met on the mirror plane) stands where its own column is.
  for (int mirror = 0; mirror < 2; ++mirror)
    for (int c = 0; c < chain.count(); ++c) {
      Placement& p = built.placed[mirror][std::size_t(c)];
      if (p.strip >= 0) continue;
      const ColumnRef source = follow(chain, {mirror == 1, c});
      p = built.placed[source.mirror][std::size_t(source.column)];
    }
  fillStripPoints(chain, layout, built);
  for (std::size_t s = 0; s < built.patches.size(); ++s) {
    NurbsPatch& strip = *built.patches[s];
    finishStrip(strip, uCount(strip), 3);
    strip.copyPointsAndWeightsToModel();
  }
  return built;
}

// Point index of the patch takes the control point, position and weight of the strip's point.
void takeStripPoint(NurbsPatch& patch, int index, const NurbsPatch& strip, int stripIndex) {
  const unsigned i = unsigned(index), from = unsigned(stripIndex);
  patch.cpIndex.value[i] = strip.cpIndex.value[from];
  patch.designPoint.value[i] = strip.designPoint.value[from];
  patch.weight.value[i] = 1;
}

void storeChangedPatches(const M_<NurbsPatch*>& changed) {
  for (NurbsPatch* patch : changed) {
    patch->weightPoints();
    patch->copyPointsAndWeightsToModel();
  }
}

void listOnce(M_<NurbsPatch*>& changed, NurbsPatch* patch) {
  for (NurbsPatch* known : changed)
    if (known == patch) return;
  changed.append(patch);
}

// The patches take the strips' edge points: they now end where the strips begin.
void handOverEdges(ChainStrip& chain, BuiltStrips& built, M_<MirrorPatch>& touched) {
  M_<NurbsPatch*> changed;
  for (const HandOver& h : chain.handOvers) {
    const Placement& p = built.placed[h.column.mirror][std::size_t(h.column.column)];
    takeStripPoint(*h.patch, h.index, *built.patches[std::size_t(p.strip)], placedIndex(chain, built, h.column, kEdgePoint));
    addTouchedPatch(touched, h.patch, true);
    listOnce(changed, h.patch);
  }
  storeChangedPatches(changed);
}

void nameAndPair(const StripLayout& layout, BuiltStrips& built, bool mirrored) {
  NurbsPatch& strip = *built.patches[0];
  if (!layout.twins) {
    strip.mirror.value = mirrored;
    return;
  }
  NurbsPatch& twin = *built.patches[1];
  strip.mirror.value = twin.mirror.value = true;
  twin.insideOut.value = true;
  strip.name = "r_shaft";
  linkMirrorPatches(twin, strip);
}

void settleModel(Quiltex& model) {
  refreshAfterSceneEditKeepPanels();
  model.linkMirrorPartners();
  model.rebuildCageVertexTable();
}

// Whether the record's line and range lie inside its patch's net (a stale record is left alone).
bool recordFitsItsPatch(const Insert& record, int first, int last, int k) {
  const NurbsPatch* patch = record.patch;
  if (!patch) return false;
  const int u = uCount(*patch), v = vCount(*patch);
  const int n = u * v;
  if (u < 2 || v < 2 || patch->cpIndex.value.count != n || patch->point.value.count != n || patch->weight.value.count != n)
    return false;
  const int lines = record.alongColumn ? u : v, cross = record.alongColumn ? v : u;
  const int from = chainWalkEnd(record, record.from, k == first), to = chainWalkEnd(record, record.to, k == last);
  return record.line >= 0 && record.line <= lines - 2 && from >= 0 && to >= 0 && from < cross && to < cross;
}

// Records i .. e all fit their patches (else the run is left out, logged), their design points read
// from the weighted points.
bool readyToWalk(M_<Insert>& list, int i, int e) {
  for (int k = i; k <= e; ++k)
    if (!recordFitsItsPatch(list[unsigned(k)], i, e, k)) {
      appendDebugLog("insert line: a record of the chain no longer fits its patch; the chain was left out");
      return false;
    }
  for (int k = i; k <= e; ++k) list[unsigned(k)].patch->unweightPoints();
  return true;
}

int chainEndFrom(const M_<Insert>& list, int i) {
  int e = i;
  while (e + 1 < list.count && list.data[e + 1].active && (list.data[e].joinsNext || cutInsertTool.closedLoop)) ++e;
  return e;
}

}  // namespace

bool isChainedInsert(const M_<Insert>& list, int k) {
  const Insert& record = list[unsigned(k)];
  if (!record.active) return false;
  if (cutInsertTool.closedLoop || record.joinsNext) return true;
  return k > 0 && list.data[k - 1].active && list.data[k - 1].joinsNext;
}

bool isSnappedAtSeam(const Insert& record) {
  return cutInsertTool.snappedToCentre && record.alongColumn &&
         (record.line == 0 || record.line == uCount(*record.patch) - 2);
}

StripLists stripListsOf(Quiltex& model, NurbsPatch& selected) {
  StripLists lists;
  lists.list = parentBuildList(selected);
  if (!lists.list) lists.list = &model.build.value;
  lists.mirrorList = selected.mirrorPartner ? parentBuildList(*selected.mirrorPartner) : nullptr;
  if (!lists.mirrorList) lists.mirrorList = lists.list;
  return lists;
}

void finishStrip(NurbsPatch& strip, int uCount, int vCount) {
  strip.dim.value = {float(uCount), float(vCount)};
  strip.weight.value.resize(uCount * vCount);
  for (float& w : strip.weight.value) w = 1;
  makeQuadraticBezierSplineKnots(strip.uKnot.value, uCount);
  makeQuadraticBezierSplineKnots(strip.vKnot.value, vCount);
  strip.weightPoints();
  strip.regenerate();
}

int buildChainStrips(Quiltex& model, M_<MirrorPatch>& touched, const StripLists& lists, M_<Insert>& list, int i) {
  const int e = chainEndFrom(list, i);
  if (!readyToWalk(list, i, e)) return e;
  ChainStrip chain;
  chain.mirrored = list[unsigned(i)].patch->mirror.value;
  chain.jointFirst = jointOnFirstRow(list[unsigned(i)]);
  ChainWalk walk{chain, touched};
  for (int k = i; k <= e; ++k) walkRecord(walk, list, k, i, e);
  if (chain.count() < 2) return e;  // no span to fill
  const StripLayout layout = layoutOf(chain);
  for (const std::vector<ColumnRef>& strip : layout.strips)
    if (strip.size() % 2 == 0) {  // a quadratic strip runs from joint to joint
      appendDebugLog("insert line: the chain's strip would end between two joints; the chain was left out");
      return e;
    }
  BuiltStrips built = buildStrips(model, chain, layout, lists);
  handOverEdges(chain, built, touched);
  for (const Ptr<NurbsPatch>& strip : built.patches) addTouchedPatch(touched, strip.get(), true);
  nameAndPair(layout, built, chain.mirrored);
  settleModel(model);
  return e;
}

// [SECTION] The seam strip

namespace {

// The seam edge's column: column 0 for line 0, the last column for line u - 2.
int seamColumn(const Insert& record) {
  return record.line == 0 ? 0 : uCount(*record.patch) - 1;
}

// The records along the seam from record i: joined records whose patch is mirrored and either has a
// twin or meets the seam with its line.
int seamChainEnd(const M_<Insert>& list, int i) {
  int e = i;
  while (e + 1 < list.count && list.data[e].joinsNext) {
    const Insert& next = list.data[e + 1];
    if (!next.active || !next.patch->mirror.value || !next.alongColumn) break;
    if (!next.patch->mirrorPartner && next.line != 0 && next.line != uCount(*next.patch) - 2) break;
    ++e;
  }
  return e;
}

// Which outer column of the seam strip the patch's own seam points take: the strip faces as the
// patch does, its v running along the record.
int patchSideColumn(const Insert& record) {
  bool high = record.line == 0;  // the patch lies beyond its column 0
  if (!record.ascending) high = !high;
  if (record.patch->effectiveInsideOut()) high = !high;
  return high ? 2 : 0;
}

// A row of the seam strip: the seam point and, where a record meets the one before, that record's
// end point (the same place), each with its mirror image.
struct SeamRow {
  Vec3<float> at{};
  int pole = -1;  // the seam point's control point where it closes onto its neighbour
  PointRef own[2], image[2];
};

void addSeamPoint(SeamRow& row, int slot, NurbsPatch& patch, int s) {
  row.own[slot] = {&patch, s};
  row.image[slot] = mirrorImage(patch, s);
  if (row.image[slot].patch == &patch && row.image[slot].index == s) row.image[slot] = {};
}

}  // namespace

int buildSeamStrip(Quiltex& model, M_<MirrorPatch>& touched, const StripLists& lists, M_<Insert>& list, int i) {
  const int e = seamChainEnd(list, i);
  if (!readyToWalk(list, i, e)) return e;
  std::vector<SeamRow> rows;
  for (int k = i; k <= e; ++k) {
    const Insert& record = list[unsigned(k)];
    NurbsPatch& patch = *record.patch;
    addTouchedPatch(touched, &patch, record.line != 0);
    const int u = uCount(patch), column = seamColumn(record);
    const int inward = column == 0 ? 1 : -1;
    const int from = roundUpToJoint(record.from), to = roundUpToJoint(record.to);
    const int step = from <= to ? 1 : -1;
    const int end = k == e ? to : to - step;
    for (int r = from; step > 0 ? r <= end : r >= end; r += step) {
      const int s = r * u + column;
      SeamRow row;
      row.at = patch.designPoint.value[unsigned(s)];
      if (patch.cpIndex.value[unsigned(s)] == patch.cpIndex.value[unsigned(s + inward)]) row.pole = patch.cpIndex.value[unsigned(s)];
      addSeamPoint(row, 0, patch, s);
      if (r == from && k > i) {
        const Insert& previous = list[unsigned(k - 1)];
        NurbsPatch& before = *previous.patch;
        addSeamPoint(row, 1, before, roundUpToJoint(previous.to) * uCount(before) + seamColumn(previous));
      }
      rows.push_back(row);
    }
  }
  const int n = int(rows.size());
  if (n < 2) return e;
  Ptr<NurbsPatch> strip = newStripPatch(model, *lists.list);
  strip->mirror.value = true;
  allocatePatchGrid(model, *strip, 3, n);
  strip->designPoint.value.resize(3 * n);
  const int own = patchSideColumn(list[unsigned(i)]), other = 2 - own;
  for (int g = 0; g < n; ++g) {
    const SeamRow& row = rows[std::size_t(g)];
    for (int c = 0; c < 3; ++c) {
      strip->designPoint.value[unsigned(3 * g + c)] = row.at;
      if (row.pole >= 0) strip->cpIndex.value[unsigned(3 * g + c)] = row.pole;
    }
  }
  finishStrip(*strip, 3, n);
  strip->copyPointsAndWeightsToModel();
  M_<NurbsPatch*> changed;
  for (int g = 0; g < n; ++g) {
    const SeamRow& row = rows[std::size_t(g)];
    if (row.pole >= 0) continue;
    for (int slot = 0; slot < 2; ++slot) {
      if (row.own[slot].patch) {
        takeStripPoint(*row.own[slot].patch, row.own[slot].index, *strip, 3 * g + own);
        listOnce(changed, row.own[slot].patch);
      }
      if (row.image[slot].patch) {
        takeStripPoint(*row.image[slot].patch, row.image[slot].index, *strip, 3 * g + other);
        listOnce(changed, row.image[slot].patch);
        addTouchedPatch(touched, row.image[slot].patch, true);
      }
    }
  }
  storeChangedPatches(changed);
  addTouchedPatch(touched, strip.get(), true);
  settleModel(model);
  return e;
}
