// The insert mode of the complete line tool: a new control line, parallel to the picked one, through
// every patch of the chain. The patches use quadratic knots with doubled inner knots, so one new line
// means two control lines per patch: a tangent line through the interpolated points and a joint line
// beside it. The new points are welded along the chain, so the line runs on from patch to patch.

#include "core/modified.h"
#include "core/selection.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "modelling/complete_line_tool.h"
#include "modelling/patch_commands.h"
#include "modelling/patch_mirroring.h"
#include "modelling/patch_split.h"
#include "modelling/poly_edit.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_index_terms.h"
#include "ui/scene_tree_refresh.h"
#include "view/control_point_selection.h"

namespace {

Vec3<float> mean(const Vec3<float>& a, const Vec3<float>& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// The new joint point next to line l of a row (step 1) or column (step u), starting at first: for an
// odd l the point l + 1 is the mean of l and l + 2, for an even l the point l + 2 the mean of l + 1
// and l + 3.
void setMidpointAlong(M_<Vec3<float>>& points, int first, int step, int l) {
  const int a = l % 2 ? l : l + 1;
  points[unsigned(first + (a + 1) * step)] = mean(points[unsigned(first + a * step)], points[unsigned(first + (a + 2) * step)]);
}

void setMidpointInRow(NurbsPatch& patch, int row, int l) {
  setMidpointAlong(patch.designPoint.value, row * uCount(patch), 1, l);
}

void setMidpointInColumn(NurbsPatch& patch, int column, int l) {
  setMidpointAlong(patch.designPoint.value, column, uCount(patch), l);
}

// Snapped at the seam: the seam column is rebuilt from the mean of the two columns beside it, and
// the first two columns become a piece of their own, which is returned.
NurbsPatch* fixSeamJointPoints(NurbsPatch& patch) {
  M_<Vec3<float>>& points = patch.designPoint.value;
  const int u = uCount(patch), v = vCount(patch);
  for (int r = 0; r < v; ++r) {
    const int row = r * u;
    if (NurbsPatch* partner = patch.mirrorPartner) {
      M_<Vec3<float>>& other = partner->designPoint.value;
      const int partnerRow = r * uCount(*partner);
      const Vec3<float> m = mean(other[unsigned(partnerRow)], other[unsigned(partnerRow + 1)]);
      other[unsigned(partnerRow)] = m;
      points[unsigned(row)] = m;
    } else {
      const Vec3<float> m = mean(points[unsigned(row + u - 1)], points[unsigned(row + u - 2)]);
      points[unsigned(row + u - 1)] = m;
      points[unsigned(row)] = m;
    }
  }
  setMidpointInRow(patch, 0, 0);
  setMidpointInRow(patch, v - 1, 0);
  makeQuadraticBezierSplineKnots(patch.uKnot.value, u);
  makeQuadraticBezierSplineKnots(patch.vKnot.value, v);
  patch.weightPoints();
  if (auto* model = dynamic_cast<Quiltex*>(patch.model)) model->rebuildCageVertexTable();
  patch.regenerate();
  if (auto* model = dynamic_cast<Quiltex*>(patch.model)) model->linkMirrorPartners();
  return splitPatchAtColumn(patch, 2);
}

void fixEdgeJointPoints(NurbsPatch& patch, int l) {
  setMidpointInRow(patch, 0, l);
  setMidpointInRow(patch, vCount(patch) - 1, l);
}

// The mirror half follows the edited half: the twin takes the patch with x negated, or a patch that is
// its own mirror image rebuilds one half from the other (column lines only).
void syncMirrorHalf(NurbsPatch& patch, int index, bool alongColumn) {
  if (!patch.mirror.value) return;
  if (NurbsPatch* partner = patch.mirrorPartner) {
    partner->weightPoints();
    partner->regenerate();
    updateMirrorPatch(patch, *partner);
    return;
  }
  if (!alongColumn) return;
  if (index > uCount(patch) / 2)
    mirrorLeftHalfFromRight(patch);
  else
    mirrorRightHalfFromLeft(patch);
  patch.regenerate();
}

// A patch closed round across its lines (the first and last point of each line one control point,
// as on a cylinder's side) stays closed: the two new lines after line l close as their neighbours do.
void keepRingClosed(NurbsPatch& patch, bool alongColumn, int l) {
  const int u = uCount(patch), v = vCount(patch);
  const int lines = alongColumn ? u : v, length = alongColumn ? v : u;
  if (l < 0 || l + 3 >= lines) return;
  M_<int>& cp = patch.cpIndex.value;
  auto at = [&](int line, int position) -> int& {
    return cp[unsigned(alongColumn ? position * u + line : line * u + position)];
  };
  auto closed = [&](int line) { return at(line, 0) == at(line, length - 1); };
  if (!closed(l) || !closed(l + 3)) return;
  for (int line : {l + 1, l + 2}) at(line, length - 1) = at(line, 0);
}

NurbsPatch* insertColumnPair(const Insert& record, M_<Insert>& list) {
  NurbsPatch& patch = *record.patch;
  const int u = uCount(patch);
  int l = record.line;
  float t = record.t;
  NurbsPatch* piece = nullptr;
  if (!cutInsertTool.snappedToCentre) {
    if (isOwnMirrorImage(patch) && l >= u / 2) {
      t = 1 - t;
      l = u - 2 - l;
      shiftInsertsAfterInsert(list, &patch, true, l);
    }
    patch.insertColumn(l, t, false);
    patch.insertColumn(l + 1, 0, false);
    if (!isOwnMirrorImage(patch)) keepRingClosed(patch, true, l);
    fixEdgeJointPoints(patch, l);
    if (patch.mirrorPartner) fixEdgeJointPoints(*patch.mirrorPartner, l);
  } else if (l == u / 2 - 1 || l == u / 2) {
    patch.insertColumn(u / 2 - 1, 0.5f, true);
    patch.insertColumn(uCount(patch) / 2, 0.5f, true);
  } else {
    patch.insertColumn(0, 0, true);
    patch.insertColumn(0, 0, true);
    piece = fixSeamJointPoints(patch);
  }
  patch.makeQuadraticUKnots();
  return piece;
}

void insertRowPair(const Insert& record) {
  NurbsPatch& patch = *record.patch;
  NurbsPatch* partner = patch.mirrorPartner;
  const int u = uCount(patch), l = record.line;
  const int first = roundUpToJoint(record.from) + roundUpToJoint(l) * u;
  const int last = roundUpToJoint(l) * u + roundUpToJoint(record.to);
  auto onSeam = [&](int i) {
    return partner && i < partner->cpIndex.value.count && patch.cpIndex.value[unsigned(i)] == partner->cpIndex.value[unsigned(i)];
  };
  const bool firstOnSeam = onSeam(first), lastOnSeam = onSeam(last);
  patch.insertRow(l, record.t);
  patch.insertRow(l + 1, 0);
  keepRingClosed(patch, false, l);
  for (int i : {firstOnSeam ? first : -1, lastOnSeam ? last : -1}) {
    if (i < 0) continue;
    for (int k : {i, i + u, i + 2 * u}) patch.cpIndex.value[unsigned(k)] = partner->cpIndex.value[unsigned(k)];
  }
  setMidpointInColumn(patch, 0, l);
  setMidpointInColumn(patch, u - 1, l);
  makeQuadraticBezierSplineKnots(patch.vKnot.value, vCount(patch));
  if (partner) makeQuadraticBezierSplineKnots(partner->vKnot.value, vCount(*partner));
}

// Point i of the patch takes the control point of point s of source; a mirrored patch's image takes
// the image of s the same way.
void shareControlPoint(int s, NurbsPatch& patch, int i, NurbsPatch& source) {
  patch.cpIndex.value[unsigned(i)] = source.cpIndex.value[unsigned(s)];
  if (!patch.mirror.value) return;
  NurbsPatch& imageSource = source.mirrorPartner ? *source.mirrorPartner : source;
  const int imageS = source.mirrorPartner ? s : mirroredInRow(s, uCount(source));
  if (patch.mirrorPartner) {
    patch.mirrorPartner->cpIndex.value[unsigned(i)] = imageSource.cpIndex.value[unsigned(imageS)];
  } else if (source.mirror.value) {
    patch.cpIndex.value[unsigned(mirroredInRow(i, uCount(patch)))] = imageSource.cpIndex.value[unsigned(imageS)];
  }
}

// The two new points at one end of a record's range: atEnd picks the end the record runs to.
struct EndPoints {
  int a = 0, b = 0;
};

EndPoints newLinePoints(const Insert& record, int l, bool atEnd) {
  const NurbsPatch& patch = *record.patch;
  const int u = uCount(patch), v = vCount(patch);
  const bool lastSide = atEnd ? record.ascending : !record.ascending;
  const int first = l % 2 ? l + 2 : l + 1, second = l % 2 ? l + 1 : l + 2;
  if (record.alongColumn) {
    const int row = lastSide ? (v - 1) * u : 0;
    return {row + first, row + second};
  }
  const int column = lastSide ? u - 1 : 0;
  return {first * u + column, second * u + column};
}

// The weld of a plainly inserted record to the plainly inserted record before it (and, closing a
// ring, of the first record to it). Records a strip took are welded by their strip.
void weldPlainInsert(M_<Insert>& list, int i, const M_<int>& linesBefore, const M_<bool>& plain) {
  const Insert& record = list[unsigned(i)];
  const EndPoints start = newLinePoints(record, linesBefore[unsigned(i)], false);
  if (i >= 1 && list[unsigned(i - 1)].active && plain[unsigned(i - 1)]) {
    const Insert& previous = list[unsigned(i - 1)];
    const EndPoints end = newLinePoints(previous, linesBefore[unsigned(i - 1)], true);
    shareControlPoint(start.a, *previous.patch, end.a, *record.patch);
    shareControlPoint(start.b, *previous.patch, end.b, *record.patch);
  }
  if (i == list.count - 1 && cutInsertTool.ringClosed && i >= 1 && plain[0]) {
    const Insert& first = list[0];
    const EndPoints end = newLinePoints(record, linesBefore[unsigned(i)], true);
    const EndPoints firstStart = newLinePoints(first, linesBefore[0], false);
    shareControlPoint(end.a, *first.patch, firstStart.a, *record.patch);
    shareControlPoint(end.b, *first.patch, firstStart.b, *record.patch);
  }
}

}  // namespace

void shiftInsertsAfterInsert(M_<Insert>& list, NurbsPatch* patch, bool alongColumn, int c) {
  for (Insert& record : list) {
    if (record.endPatch == patch) {
      int& end = alongColumn ? record.endColumn : record.endRow;
      if (end >= c) end += 2;
    }
    if (record.patch != patch) continue;
    if (record.alongColumn == alongColumn) {
      if (record.line > c) record.line += 2;
      continue;
    }
    if (record.from >= c) record.from += 2;
    if (record.to >= c) record.to += 2;
  }
}

void insertControlLinePair(Insert record, M_<Insert>& list) {
  NurbsPatch& patch = *record.patch;
  shiftInsertsAfterInsert(list, &patch, record.alongColumn, record.line);
  NurbsPatch* piece = nullptr;
  if (record.alongColumn)
    piece = insertColumnPair(record, list);
  else
    insertRowPair(record);
  patch.weightPoints();
  if (patch.mirrorPartner) patch.mirrorPartner->weightPoints();
  // The net grew by two lines: the cage's runs over it are rebuilt.
  if (auto* model = dynamic_cast<Quiltex*>(patch.model)) model->rebuildCageVertexTable();
  patch.regenerate();
  syncMirrorHalf(patch, record.alongColumn ? 0 : record.line, record.alongColumn);
  patch.copyPointsAndWeightsToModel();
  if (patch.mirrorPartner) patch.mirrorPartner->copyPointsAndWeightsToModel();
  if (!piece) return;
  piece->weightPoints();
  piece->regenerate();
  piece->ensureStem();
}

bool splitForInserts(Quiltex& model, M_<MirrorPatch>& touched, M_<Insert>& list) {
  bool split = false;
  for (int k = 0; k < list.count; ++k) {
    if (isSnappedAtSeam(list.data[k])) return false;
    if (!isChainedInsert(list, k)) continue;
    split = cutPatchAtRecord(list, k, model, touched, true) || split;
  }
  relinkAndTessellateTouched(model, touched);
  model.meshDirty = true;
  markModified();
  return split;
}

// Lone records get their two lines in their own patch; chains and records at the mirror seam get
// strip patches.
void insertCompleteLines(Quiltex& model, M_<MirrorPatch>& touched, M_<Insert>& list) {
  touched.resize(0);
  auto* selected = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  if (!selected) return;
  const StripLists lists = stripListsOf(model, *selected);
  // Each record's line before its own insert, for the welds of plain inserts.
  M_<int> linesBefore;
  linesBefore.resize(list.count);
  M_<bool> plain;
  plain.resize(list.count);
  for (int i = 0; i < list.count; ++i) {
    Insert& record = list.data[i];
    plain.data[i] = false;
    if (!record.active) continue;
    if (isSnappedAtSeam(record)) {
      i = buildSeamStrip(model, touched, lists, list, i);
      continue;
    }
    if (isChainedInsert(list, i)) {
      i = buildChainStrips(model, touched, lists, list, i);
      continue;
    }
    linesBefore.data[i] = record.line;
    plain.data[i] = true;
    insertControlLinePair(record, list);
    weldPlainInsert(list, i, linesBefore, plain);
  }
  refreshAfterSceneEditKeepPanels();
  model.linkMirrorPartners();
  clearControlPointSelection();
  raiseModelInFlag(model);
  markCageChanged(model);
  model.meshDirty = true;
  markModified();
}
