#include "model/line_plan_turns.h"

#include <algorithm>
#include <cstdlib>

#include "model/cage_block_searches.h"
#include "model/cage_table.h"
#include "model/line_plan.h"
#include "model/line_plan_walk.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_index_terms.h"

namespace {

// The grid point at position `position` of grid line `line` (a column for a column record).
int gridPoint(const NurbsPatch& patch, bool alongColumn, int line, int position) {
  return alongColumn ? position * uCount(patch) + line : line * uCount(patch) + position;
}

// The position of a point along a line of the given kind (its row on a column line).
int positionAlong(const NurbsPatch& patch, bool alongColumn, int point) {
  return alongColumn ? point / uCount(patch) : point % uCount(patch);
}

// The line a point lies on (its column for a column line).
int lineOf(const NurbsPatch& patch, bool alongColumn, int point) {
  return alongColumn ? point % uCount(patch) : point / uCount(patch);
}

// The last position a record of that kind may cover (dim - 2 of the direction it runs in).
int lastCoveredPosition(const NurbsPatch& patch, bool alongColumn) {
  return (alongColumn ? vCount(patch) : uCount(patch)) - 2;
}

// A row line on a patch that is its own mirror image ends at the centre column when its range
// reaches or crosses it.
void clampAtMirrorCentre(Insert& seed) {
  if (seed.alongColumn || !isOwnMirrorImage(*seed.patch)) return;
  const int centre = uCount(*seed.patch) / 2;
  if (std::min(seed.from, seed.to) <= centre && centre <= std::max(seed.from, seed.to)) seed.to = centre;
}

// The seed's line and t for the edge from point a (where the fraction is measured from) to point b:
// a column line when they are neighbours in a row. t is kept from the even line of the pair.
void placeSeedOnEdge(Insert& seed, int a, int b, float fraction) {
  const NurbsPatch& patch = *seed.patch;
  seed.alongColumn = std::abs(a - b) == 1;
  const int lineA = lineOf(patch, seed.alongColumn, a), lineB = lineOf(patch, seed.alongColumn, b);
  seed.line = std::min(lineA, lineB);
  seed.pickSide = seed.line % 2 == 1;
  seed.t = lineA == roundUpToJoint(seed.line) ? fraction : 1 - fraction;
}

Insert newSeed(NurbsPatch* patch) {
  Insert seed;
  seed.patch = patch;
  seed.seed = true;
  seed.active = true;
  return seed;
}

// Appends the seed unless the plan holds it already and lets the walk carry it on (a row line not
// when the stop flag is set; the walk itself ends a row line on a self-mirrored patch's centre).
void appendSeedAndWalk(Quiltex& model, M_<Insert>& plan, const Insert& seed, bool stop) {
  if (findInsertRecord(plan, seed)) return;
  plan.append(seed);
  if (seed.alongColumn || !stop) followLineAcrossCage(model, plan);
}

// The face group's slot starts: slots[k] for edge k, slots[n] the centre.
M_<int> faceSlots(M_<CtrlPolyPoint>& table, int start) {
  const int corners = table[unsigned(start)].run;
  M_<int> slots;
  for (int k = 0, pos = start + corners; k <= corners; ++k) {
    table[unsigned(pos)];
    slots.append(pos);
    pos += std::max<int>(table.data[pos].run, 1);
  }
  return slots;
}

// --- the turn inside a patch ---

bool turnInsidePatch(Quiltex& model, CompleteLineState& state, int index, const SegmentUnderMouse& underMouse,
                     bool stop) {
  Insert& record = state.pending[unsigned(index)];
  NurbsPatch& patch = *record.patch;
  const bool column = record.alongColumn;
  const int joint = roundUpToJoint(record.line);
  const int ownOdd = joint == record.line ? record.line + 1 : record.line;
  const int lo = record.ascending ? record.from : record.to, hi = record.ascending ? record.to : record.from;
  const M_<Vec3<float>>& points = patch.designPoint.value;
  auto hitOn = [&](int line, int o) {
    const int a = gridPoint(patch, column, line, o), b = gridPoint(patch, column, line, o + 2);
    points[unsigned(a)];
    points[unsigned(b)];
    return underMouse(patch, a, patch, b);
  };
  int o = lo + (lo % 2 == 0 ? 1 : 0), hitLine = -1;
  for (; o < hi - 1; o += 2) {
    if (hitOn(joint + 1, o)) {
      hitLine = joint + 1;
      break;
    }
    if (hitOn(joint - 1, o)) {
      hitLine = joint - 1;
      break;
    }
  }
  if (hitLine < 0) return false;
  const bool onOwnOdd = hitLine == ownOdd;
  const int k = (onOwnOdd && !record.ascending) || (!onOwnOdd && record.ascending) ? o + 1 : o;
  record.to = k;
  const int turnPosition = record.ascending ? o + 1 : o;
  const int turnPoint = gridPoint(patch, column, record.line, turnPosition);
  const int recordLine = record.line;
  state.pending.resize(index + 1);
  state.startIndex = index + 1;
  state.pickedEdges.resize(0);

  Insert seed = newSeed(&patch);
  const int pivot = gridPoint(patch, column, joint, o + 1);
  const int neighbour = gridPoint(patch, column, joint, k == o + 1 ? o + 2 : o);
  placeSeedOnEdge(seed, pivot, neighbour, state.hoverT);
  seed.from = recordLine;
  seed.to = hitLine == joint + 1 ? lastCoveredPosition(patch, seed.alongColumn) : 0;
  clampAtMirrorCentre(seed);
  seed.ascending = seed.from < seed.to;
  seed.otherPatch = &patch;
  seed.turnColumn = turnPoint % uCount(patch);
  seed.turnRow = turnPoint / uCount(patch);
  appendSeedAndWalk(model, state.pending, seed, stop);
  return true;
}

// --- the turn at a patch border ---

// An edge of the face that runs along the turning record: w is a corner on the record's odd line, q
// the slot point next to it on the joint line.
struct EdgeAlongLine {
  int edge = -1;
  bool throughStartCorner = false;  // matched through corner k (else through corner k + 1)
  int w = 0, q = 0;
};

struct BorderTurn {
  Quiltex& model;
  CompleteLineState& state;
  M_<CtrlPolyPoint>& table;
  const Insert& record;
  NurbsPatch& patch;
  int joint = 0, odd = 0, startPoint = 0;

  BorderTurn(Quiltex& m, CompleteLineState& s, const Insert& r)
      : model(m), state(s), table(m.cageTable), record(r), patch(*r.patch) {
    joint = roundUpToJoint(r.line);
    odd = joint == r.line ? r.line + 1 : r.line;
    startPoint = gridPoint(patch, r.alongColumn, joint, r.from);
  }

  bool matchesAt(const CtrlPolyPoint& corner, int slot, EdgeAlongLine& out) {
    if (corner.patch != &patch || lineOf(patch, record.alongColumn, corner.index) != odd) return false;
    const int q = blockGridNeighbour(table, slot, &patch, corner.index, record.alongColumn);
    if (q < 0 || lineOf(patch, record.alongColumn, q) != joint) return false;
    if (record.ascending ? q < startPoint : q > startPoint) return false;
    out.w = corner.index;
    out.q = q;
    return true;
  }

  EdgeAlongLine findEdge(int start, const M_<int>& slots, int from) {
    const int n = table.data[start].run;
    for (int k = from; k < n; ++k) {
      EdgeAlongLine edge;
      edge.edge = k;
      edge.throughStartCorner = true;
      if (matchesAt(table.data[start + k], slots.data[k], edge)) return edge;
      edge.throughStartCorner = false;
      if (matchesAt(table.data[start + (k + 1) % n], slots.data[k], edge)) return edge;
    }
    return {};
  }

  // The edge meeting the matched edge at its matched corner.
  static int adjoiningEdge(const EdgeAlongLine& edge, int n) {
    return edge.throughStartCorner ? (edge.edge + n - 1) % n : (edge.edge + 1) % n;
  }

  bool tryFace(int index, int start, int pickedEdge, bool& stop) {
    const M_<int> slots = faceSlots(table, start);
    const int n = table.data[start].run;
    EdgeAlongLine edge = findEdge(start, slots, 0);
    if (edge.edge < 0) return false;
    const EdgeAlongLine second = findEdge(start, slots, edge.edge + 1);
    const int step = record.alongColumn ? uCount(patch) : 1;
    if (second.edge >= 0 && (record.ascending ? second.q < edge.q : second.q > edge.q)) edge = second;

    NurbsPatch* other = nullptr;
    int otherFirst = 0, otherSecond = 0;
    const int adjoining = adjoiningEdge(edge, n);
    if (second.edge < 0)
      other = findNeighbourAcrossEdge(table, slots.data[adjoining], slots.data[n], &patch, otherFirst, otherSecond);
    const int along = record.ascending ? step : -step;
    const int movedQ = edge.q + along, movedW = edge.w + along;
    if (!other) {
      other = &patch;
      otherFirst = movedQ;
      otherSecond = movedW;
    }

    // The seed from the picked edge's corner on the matched side and its point in the edge's slot.
    const CtrlPolyPoint& corner = table[unsigned(start + (edge.throughStartCorner ? (pickedEdge + 1) % n : pickedEdge))];
    NurbsPatch* seedPatch = corner.patch;
    if (!seedPatch || uCount(*seedPatch) < 2 || vCount(*seedPatch) < 2) return false;
    int x = corner.index, y = -1;
    const int pickedSlot = slots[unsigned(pickedEdge)];
    if (edge.throughStartCorner)
      y = blockIndexOfPatch(table, pickedSlot, seedPatch);
    else if (!blockNearestIndexOfPatch(table, pickedSlot, seedPatch, x, y))
      y = -1;
    if (y < 0) return false;
    bool lower = false;
    const bool seedIsColumn = std::abs(x - y) == 1;
    const bool stepped = seedIsColumn ? blockRowStep(table, slots.data[n], seedPatch, y, x, lower)
                                      : blockColumnStep(table, slots.data[n], seedPatch, y, x, lower);
    const bool side = stepped && lower;
    if (edge.edge == pickedEdge) return false;
    if (seedPatch == other && y == otherFirst && x == otherSecond) {
      stop = true;
      return false;
    }

    state.pickedEdges.resize(0);
    state.startIndex = index + 1;
    Insert& turning = state.pending[unsigned(index)];
    turning.to = positionAlong(patch, record.alongColumn, movedQ) - (turning.ascending ? 1 : 0);

    Insert seed = newSeed(seedPatch);
    placeSeedOnEdge(seed, y, x, state.hoverT);
    const int yPosition = positionAlong(*seedPatch, seed.alongColumn, y);
    seed.from = side ? yPosition : yPosition - 1;
    seed.to = side ? lastCoveredPosition(*seedPatch, seed.alongColumn) : 0;
    clampAtMirrorCentre(seed);
    if (seed.from < 0 || seed.to < 0) return false;
    seed.ascending = side;
    seed.turnFace = start;
    seed.entryEdge = edge.edge;
    seed.farEdge = (edge.edge + (edge.throughStartCorner ? n - 2 : 2)) % n;
    seed.pickedEdge = pickedEdge;
    seed.seedPoint = y;
    seed.otherPatch = other;
    placeTurnPoint(seed, *other, otherFirst, otherSecond);
    collectExtras(seed, slots.data[adjoining], slots.data[n], seedPatch, other);

    state.pending.resize(index + 1);
    appendSeedAndWalk(model, state.pending, seed, stop);
    return true;
  }

  void placeTurnPoint(Insert& seed, const NurbsPatch& other, int first, int second) const {
    const int u = uCount(other), v = vCount(other);
    int column = first % u, row = first / u;
    if (record.alongColumn) {
      if (!record.ascending) --row;
    } else {
      if (!record.ascending) --column;
      if (second < first) --row;
    }
    if (column == u - 1) --column;
    if (row == v - 1) --row;
    seed.turnColumn = column;
    seed.turnRow = row;
  }

  // Every other patch of the adjoining edge's slot, once, with its entries in the centre slot, last
  // first.
  void collectExtras(Insert& seed, int edgeSlot, int centreSlot, NurbsPatch* seedPatch, NurbsPatch* other) {
    const int length = table[unsigned(edgeSlot)].run;
    M_<NurbsPatch*> listed;
    for (int i = edgeSlot; i < edgeSlot + length; ++i) {
      NurbsPatch* met = table[unsigned(i)].patch;
      if (!met || met == &patch || met == seedPatch || met == other || std::find(listed.begin(), listed.end(), met) != listed.end()) continue;
      listed.append(met);
      const int u = std::max(uCount(*met), 1);
      const int centreLength = table[unsigned(centreSlot)].run;
      for (int j = centreSlot + centreLength - 1; j >= centreSlot; --j) {
        const CtrlPolyPoint& entry = table[unsigned(j)];
        if (entry.patch == met) seed.extras.append(Extra{met, entry.index % u, entry.index / u});
      }
    }
  }
};

bool turnAtPatchBorder(Quiltex& model, CompleteLineState& state, int index, bool& stop) {
  if (!state.pickedEdges.count) return false;
  BorderTurn turn(model, state, state.pending[unsigned(index)]);
  for (int e = state.pickedEdges.count - 1; e >= 0; --e) {
    const Vec2<int> picked = state.pickedEdges.data[e];
    if (turn.findEdge(picked.x, faceSlots(model.cageTable, picked.x), 0).edge < 0) continue;
    return turn.tryFace(index, picked.x, picked.y, stop);
  }
  return false;
}

void mirrorPlanLists(CompleteLineState& state) {
  mirrorPendingInserts(state.pending);
  mirrorPendingInserts(state.alternative);
}

bool extendOnThisSide(Quiltex& model, CompleteLineState& state, const SegmentUnderMouse& underMouse) {
  collectPickedCageEdges(model, state, underMouse);
  return extendLinePlan(model, state, underMouse);
}

}  // namespace

void collectPickedCageEdges(Quiltex& model, CompleteLineState& state, const SegmentUnderMouse& underMouse) {
  state.pickedEdges.resize(0);
  M_<CtrlPolyPoint>& table = model.cageTable;
  forEachCageGroup(table, [&](int start) {
    const int n = table.data[start].run;
    for (int k = 0; k < n; ++k) {
      const CtrlPolyPoint& a = table[unsigned(start + k)];
      const CtrlPolyPoint& b = table[unsigned(start + (k + 1) % n)];
      if (!a.patch || !b.patch) continue;
      const M_<Vec3<float>>& pa = a.patch->designPoint.value;
      const M_<Vec3<float>>& pb = b.patch->designPoint.value;
      const float xa = pa[unsigned(a.index)].x, xb = pb[unsigned(b.index)].x;
      if (!underMouse(*a.patch, a.index, *b.patch, b.index)) continue;
      state.pickedEdges.append(Vec2<int>{start, k});
      const bool switches = state.mirrorSide ? (xa > 0 || xb > 0) : (xa < 0 || xb < 0);
      if (!switches) continue;
      state.mirrorSide = !state.mirrorSide;
      mirrorPlanLists(state);
    }
  });
}

bool turnLinePlanAtMouse(Quiltex& model, CompleteLineState& state, int index, const SegmentUnderMouse& underMouse,
                         bool& stop) {
  const Insert& record = state.pending[unsigned(index)];
  if (!record.patch || uCount(*record.patch) < 2 || vCount(*record.patch) < 2) return false;
  const int joint = roundUpToJoint(record.line);
  const int lastLine = (record.alongColumn ? uCount(*record.patch) : vCount(*record.patch)) - 1;
  if (joint > 0 && joint < lastLine) return turnInsidePatch(model, state, index, underMouse, stop);
  return turnAtPatchBorder(model, state, index, stop);
}

bool extendLinePlan(Quiltex& model, CompleteLineState& state, const SegmentUnderMouse& underMouse) {
  bool stop = false;
  for (int i = std::max(state.startIndex, 0); i < state.pending.count; ++i) {
    if (turnLinePlanAtMouse(model, state, i, underMouse, stop)) return true;
    if (stop) return false;
  }
  return false;
}

bool pickControlLine(Quiltex& model, CompleteLineState& state, const SegmentUnderMouse& underMouse) {
  state.restoreSavedPlan();
  state.closedLoop = false;
  state.success = extendOnThisSide(model, state, underMouse);
  if (!state.success) {
    state.mirrorSide = !state.mirrorSide;
    mirrorPlanLists(state);
    state.success = extendOnThisSide(model, state, underMouse);
    state.mirrorSide = !state.mirrorSide;
    mirrorPlanLists(state);
  }
  if (state.pending.count > 1) {
    state.previewPlan = state.pending;
    state.previewSecond = state.alternative;
    detectInsertLoop(state);
  } else {
    state.success = false;
    state.restoreSavedPlan();
  }
  return state.success;
}
