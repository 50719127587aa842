// The cut mode of the complete line tool: every patch of the chain is cut into two at the joint line
// next to the picked line, mirrored patches on both halves; then, when asked, the two sides of the
// cut get control points of their own.

#include "core/modified.h"
#include "core/selection.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "modelling/complete_line_tool.h"
#include "modelling/patch_mirroring.h"
#include "modelling/patch_split.h"
#include "modelling/poly_edit.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_index_terms.h"
#include "sceneio/node_naming.h"
#include "ui/scene_tree_refresh.h"
#include "view/control_point_selection.h"

namespace {

NurbsPatch* splitAt(NurbsPatch& patch, int g, bool alongColumn) {
  return alongColumn ? splitPatchAtColumn(patch, g) : splitPatchAtRow(patch, g);
}

void retarget(M_<Insert>& list, NurbsPatch& patch, NurbsPatch& piece, int g, int line, bool alongColumn) {
  if (alongColumn)
    retargetInsertsAfterColumnSplit(list, patch, piece, g, line);
  else
    retargetInsertsAfterRowSplit(list, patch, piece, g, line);
}

// The side pair of a patch with a twin: both are cut the same way, the first pieces named "r_side"
// and its 'l' twin.
NurbsPatch* cutTwinPair(M_<Insert>& list, NurbsPatch& patch, int g, int line, bool alongColumn,
                        M_<MirrorPatch>& touched) {
  NurbsPatch& partner = *patch.mirrorPartner;
  NurbsPatch* piece = splitAt(patch, g, alongColumn);
  NurbsPatch* partnerPiece = splitAt(partner, g, alongColumn);
  addTouchedPatch(touched, &partner, true);
  addTouchedPatch(touched, partnerPiece, true);
  piece->name = "r_side";
  linkMirrorPatches(*partnerPiece, *piece);
  refreshAfterSceneEditKeepPanels();
  retarget(list, patch, *piece, g, line, alongColumn);
  return piece;
}

// The new piece of a patch that was its own mirror image pairs with the rest, which is turned round
// so that it mirrors the piece.
void pairPiecesAcrossCentre(M_<Insert>& list, NurbsPatch& patch, NurbsPatch& piece) {
  piece.name = "r_side";
  linkMirrorPatches(patch, piece);
  patch.setInsideOutWithStems();
  patch.reverseRows();
  mirrorInsertsOfPatch(list, patch);
}

void cutSelfMirroredColumn(M_<Insert>& list, Quiltex& model, NurbsPatch& patch, int g, int line,
                           M_<MirrorPatch>& touched, bool side) {
  const int u = uCount(patch);
  if (g == u / 2) {
    if (u - 1 - line < line) {
      line = u - 1 - line;
      g = u - 1 - g;
    }
    NurbsPatch* piece = splitPatchAtColumn(patch, g);
    refreshAfterSceneEditKeepPanels();
    retargetInsertsAfterColumnSplit(list, patch, *piece, g, line);
    pairPiecesAcrossCentre(list, patch, *piece);
    addTouchedPatch(touched, &patch, side);
    addTouchedPatch(touched, piece, side);
    refreshAfterSceneEditKeepPanels();
    return;
  }
  // The cut at the column and at its mirror column; the middle piece stays its own mirror image.
  const int mirrorLine = u - 1 - line, mirrorG = u - 1 - g;
  const bool leftFirst = line < mirrorLine;
  const int leftLine = leftFirst ? line : mirrorLine, leftG = leftFirst ? g : mirrorG;
  const int rightLine = leftFirst ? mirrorLine : line, rightG = leftFirst ? mirrorG : g;
  NurbsPatch* middle = splitPatchAtColumn(patch, rightG);
  refreshAfterSceneEditKeepPanels();
  retargetInsertsAfterColumnSplit(list, patch, *middle, rightG, rightLine);
  NurbsPatch* left = splitPatchAtColumn(*middle, leftG);
  refreshAfterSceneEditKeepPanels();
  retargetInsertsAfterColumnSplit(list, *middle, *left, leftG, leftLine);
  pairPiecesAcrossCentre(list, patch, *left);
  addTouchedPatch(touched, &patch, side);
  addTouchedPatch(touched, middle, side);
  addTouchedPatch(touched, left, side);
  refreshAfterSceneEditKeepPanels();
  model.rebuildCageVertexTable();
  updateMirrorPatch(*left, patch);
}

}  // namespace

bool cutPatchAtRecord(M_<Insert>& list, int k, Quiltex& model, M_<MirrorPatch>& touched, bool touchPieces) {
  const Insert& record = list[unsigned(k)];
  NurbsPatch& patch = *record.patch;
  const bool alongColumn = record.alongColumn, side = record.ascending;
  const int line = record.line, g = roundUpToJoint(line);
  const int last = (alongColumn ? uCount(patch) : vCount(patch)) - 1;
  if (g <= 0 || g >= last) return false;
  if (!patch.mirror.value || patch.mirrorPartner) {
    NurbsPatch* piece = !patch.mirror.value ? splitAt(patch, g, alongColumn) : nullptr;
    if (piece && alongColumn) refreshAfterSceneEditKeepPanels();
    if (piece) retarget(list, patch, *piece, g, line, alongColumn);
    if (!piece) piece = cutTwinPair(list, patch, g, line, alongColumn, touched);
    if (touchPieces) {
      addTouchedPatch(touched, &patch, side);
      addTouchedPatch(touched, piece, side);
    }
  } else if (alongColumn) {
    cutSelfMirroredColumn(list, model, patch, g, line, touched, side);
  } else {
    NurbsPatch* piece = splitPatchAtRow(patch, g);
    refreshAfterSceneEditKeepPanels();
    retargetInsertsAfterRowSplit(list, patch, *piece, g, line);
    addTouchedPatch(touched, &patch, side);
    addTouchedPatch(touched, piece, side);
    model.rebuildCageVertexTable();
  }
  return true;
}

void relinkAndTessellateTouched(Quiltex& model, M_<MirrorPatch>& touched) {
  clearControlPointSelection();
  refreshAfterSceneEditKeepPanels();
  model.linkMirrorPartners();
  model.rebuildCageVertexTable();
  markModelChanged(model);
  for (int i = touched.count - 1; i >= 0; --i) touched.data[i].patch->ensureStem();
}

namespace {

// After the cuts: the model's links, cage and build, the touched patches' triangles.
void finishCut(M_<Insert>& list, Quiltex& model, M_<MirrorPatch>& touched) {
  relinkAndTessellateTouched(model, touched);
  refreshAfterSceneEditKeepPanels();
  model.linkMirrorPartners();
  clearControlPointSelection();
  raiseModelInFlag(model);
  markModelChanged(model);
  markCageChanged(model);
  flushModelChanges(model);
  for (int i = list.count - 1; i >= 0; --i) list.data[i].patch->remeshFromStem();
  model.meshDirty = true;
  markModified();
}

// Retargets one record after its patch was split at cross index g (the from and to of a record across
// the split line).
void retargetCrossRecord(M_<Insert>& list, int& k, NurbsPatch& piece, int g) {
  Insert& record = list.data[k];
  if (record.ascending) {
    if (record.from >= g) {
      record.from -= g;
      record.to -= g;
      return;
    }
    if (g < record.to) {
      Insert rest = record;
      rest.to = record.to - g;
      rest.from = 0;
      rest.joinsNext = false;
      record.to = g;
      record.patch = &piece;
      list.insert(++k, rest);
      return;
    }
    record.patch = &piece;
    return;
  }
  if (roundUpToJoint(record.to) < g && g < record.from) {
    Insert rest = record;
    rest.from = g;
    rest.joinsNext = false;
    rest.patch = &piece;
    record.from -= g;
    record.to = 0;
    list.insert(++k, rest);
  } else if (g < record.from) {
    record.from -= g;
    record.to -= g;
  } else {
    record.patch = &piece;
  }
}

void retargetAfterSplit(M_<Insert>& list, NurbsPatch& patch, NurbsPatch& piece, int g, int line, bool alongColumn) {
  for (int k = 0; k < list.count; ++k) {
    Insert& record = list.data[k];
    if (record.endPatch == &patch) {
      int& end = alongColumn ? record.endColumn : record.endRow;
      if (end < g)
        record.endPatch = &piece;
      else
        end -= g;
    }
    if (record.patch != &patch) continue;
    if (record.alongColumn == alongColumn) {
      if (record.line < line || (record.line == line && line % 2 == 1))
        record.patch = &piece;
      else
        record.line -= g;
    } else {
      retargetCrossRecord(list, k, piece, g);
    }
  }
}

}  // namespace

void retargetInsertsAfterColumnSplit(M_<Insert>& list, NurbsPatch& patch, NurbsPatch& piece, int g, int line) {
  retargetAfterSplit(list, patch, piece, g, line, true);
}

void retargetInsertsAfterRowSplit(M_<Insert>& list, NurbsPatch& patch, NurbsPatch& piece, int g, int line) {
  retargetAfterSplit(list, patch, piece, g, line, false);
}

void mirrorInsertsOfPatch(M_<Insert>& list, NurbsPatch& patch) {
  const int u = uCount(patch);
  for (Insert& record : list) {
    if (record.endPatch == &patch) record.endColumn = u - 2 - record.endColumn;
    if (record.patch != &patch) continue;
    if (record.alongColumn) {
      record.t = 1 - record.t;
      record.line = u - 2 - record.line;
    } else {
      record.from = u - 2 - record.from;
      record.to = u - 2 - record.to;
      record.ascending = !record.ascending;
    }
  }
}

void cutAlongInserts(M_<Insert>& list, Quiltex& model, M_<MirrorPatch>& touched) {
  for (int k = 0; k < list.count; ++k) cutPatchAtRecord(list, k, model, touched, false);
  finishCut(list, model, touched);
}

// [SECTION] Unstitching

void unstitchControlPoint(int i, NurbsPatch& patch, M_<Vec3<float>>& cp, M_<float>& cw) {
  patch.cpIndex.value[unsigned(i)] = cp.count;
  cp.append(patch.point.value[unsigned(i)]);
  cw.append(i < patch.weight.value.count ? patch.weight.value[unsigned(i)] : 1.0f);
}

namespace {

struct MirrorImage {
  NurbsPatch* patch = nullptr;
  int index = 0;
};

// Where point i of a mirrored patch shows on the other side: the partner's point i, or the mirrored
// column of a patch that is its own mirror image; none on a patch without mirror or on its centre.
MirrorImage mirrorImageOf(NurbsPatch& patch, int i) {
  if (!patch.mirror.value) return {};
  if (patch.mirrorPartner) return {patch.mirrorPartner, i};
  const int image = mirroredInRow(i, uCount(patch));
  return image != i ? MirrorImage{&patch, image} : MirrorImage{};
}

// The mirror image of point i gets a new shared control point too.
void unstitchMirrorPoint(int i, NurbsPatch& patch, Quiltex& model) {
  const MirrorImage image = mirrorImageOf(patch, i);
  if (image.patch) unstitchControlPoint(image.index, *image.patch, model.cp.value, model.cw.value);
}

// Point i takes the source point's shared control point, and its mirror image that of the source's
// mirror image, so the weld holds on both sides of a mirrored model.
void shareControlPointWith(NurbsPatch& patch, int i, NurbsPatch& source, int s) {
  patch.cpIndex.value[unsigned(i)] = source.cpIndex.value[unsigned(s)];
  const MirrorImage mine = mirrorImageOf(patch, i), theirs = mirrorImageOf(source, s);
  if (mine.patch && theirs.patch)
    mine.patch->cpIndex.value[unsigned(mine.index)] = theirs.patch->cpIndex.value[unsigned(theirs.index)];
}

struct EdgeWalk {
  int start = 0;
  int step = 1;
  bool onEdge = false;
};

// Only lines on a patch edge are walked: column 0 or u - 1, row 0 or v - 1.
EdgeWalk edgeWalkOf(const Insert& record) {
  const NurbsPatch& patch = *record.patch;
  const int u = uCount(patch), v = vCount(patch);
  if (record.alongColumn) {
    if (record.line == 0) return {0, u, true};
    if (record.line == u - 2) return {u - 1, u, true};
  } else {
    if (record.line == 0) return {0, 1, true};
    if (record.line == v - 2) return {u * (v - 1), 1, true};
  }
  return {};
}

// A point of a patch by its place in the patch's point list.
struct PatchPoint {
  NurbsPatch* patch = nullptr;
  int index = 0;
};

bool holdsPoint(const NurbsPatch& patch, int index) {
  return index >= 0 && index < patch.cpIndex.value.count;
}

// Where the loop starts: the first active record's point at its rounded line and its walk's start, read
// on the edge its walk covers (for a record on the far edge the rounded line is that edge once the
// counts are odd; an even count would name the column before it, which the walk never detaches).
PatchPoint loopStartOf(const Insert& record, int from) {
  NurbsPatch& patch = *record.patch;
  const int u = uCount(patch), v = vCount(patch);
  int line = roundUpToJoint(record.line);
  if (record.line == (record.alongColumn ? u - 2 : v - 2)) line = record.line + 1;
  const int index = record.alongColumn ? line + u * from : from + u * line;
  return holdsPoint(patch, index) ? PatchPoint{&patch, index} : PatchPoint{};
}

// A record that goes on into another patch takes its `extras` (points of other patches tied to the
// face where its line turned) along with the point it is welded to, and its end patch's end point when
// that point lies on the patch being welded. An end point on another patch lies at the record's far
// end, or across the cut (the split leaves a seam point on the far piece when the line is odd), and
// keeps its control point: welding it would pull another patch's point onto this joint.
void weldRecordEndPoints(const Insert& record, const PatchPoint& onto) {
  if (!record.endPatch) return;
  for (const Extra& extra : record.extras) {
    if (!extra.patch) continue;
    const int index = extra.column + uCount(*extra.patch) * extra.row;
    if (holdsPoint(*extra.patch, index)) shareControlPointWith(*extra.patch, index, *onto.patch, onto.index);
  }
  if (record.endPatch != onto.patch) return;
  const int index = roundUpToJoint(record.endColumn) + uCount(*onto.patch) * roundUpToJoint(record.endRow);
  if (holdsPoint(*onto.patch, index) && index != onto.index)
    shareControlPointWith(*onto.patch, index, *onto.patch, onto.index);
}

// The chain's last point: welded to its twin's point on a patch with a partner, or, on a ring of one
// record, to the point at the other end of the same walk.
void closeChainEnd(NurbsPatch& patch, const EdgeWalk& walk, int i, int records) {
  if (patch.mirrorPartner) return shareControlPointWith(patch, i, *patch.mirrorPartner, i);
  if (!cutInsertTool.ringClosed || records != 1) return;
  const int other = walk.start + (uCount(patch) - 1) * walk.step;
  if (other != i && holdsPoint(patch, other)) shareControlPointWith(patch, i, patch, other);
}

}  // namespace

int chainWalkEnd(const Insert& record, int value, bool chainEnd) {
  const NurbsPatch& patch = *record.patch;
  const int centre = uCount(patch) / 2;
  if (chainEnd && !record.alongColumn && isOwnMirrorImage(patch) && centre % 2 == 1 && value == centre) return value;
  return roundUpToJoint(value);
}

void unstitchCutLines(M_<Insert>& list, Quiltex& model) {
  PatchPoint detached;
  int firstActive = -1, lastActive = -1;
  for (int k = 0; k < list.count; ++k)
    if (list.data[k].active) {
      if (firstActive < 0) firstActive = k;
      lastActive = k;
    }
  PatchPoint loopStart;
  if (cutInsertTool.closedLoop && firstActive >= 0) {
    const Insert& first = list.data[firstActive];
    loopStart = loopStartOf(first, chainWalkEnd(first, first.from, firstActive == 0));
  }
  for (int k = 0; k < list.count; ++k) {
    Insert& record = list.data[k];
    if (!record.active) continue;
    const EdgeWalk walk = edgeWalkOf(record);
    if (!walk.onEdge) continue;
    NurbsPatch& patch = *record.patch;
    const int from = chainWalkEnd(record, record.from, k == 0), to = chainWalkEnd(record, record.to, k == lastActive);
    const int direction = from <= to ? 1 : -1;
    for (int c = from;; c += direction) {
      const int i = walk.start + c * walk.step;
      if (c == from && detached.patch) {
        shareControlPointWith(patch, i, *detached.patch, detached.index);
        weldRecordEndPoints(record, {&patch, i});
      } else if (c == to && k == lastActive && loopStart.patch) {
        shareControlPointWith(patch, i, *loopStart.patch, loopStart.index);
        weldRecordEndPoints(record, loopStart);
      } else {
        unstitchControlPoint(i, patch, model.cp.value, model.cw.value);
        unstitchMirrorPoint(i, patch, model);
        detached = {&patch, i};
        if (c == to && k == lastActive) closeChainEnd(patch, walk, i, list.count);
      }
      if (c == to) break;
    }
  }
}
