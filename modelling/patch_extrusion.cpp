#include "model/change_path.h"
#include "modelling/patch_extrusion.h"

#include <algorithm>

#include "commands/panel_openers.h"
#include "commands/selection_state.h"
#include "core/control_point.h"
#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/mirror_partners.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/string.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/transform_matrices.h"
#include "modelling/extrusion_geometry.h"
#include "modelling/extrusion_split.h"
#include "modelling/hair_region_commands.h"
#include "modelling/patch_copies.h"
#include "modelling/patch_helpers.h"
#include "modelling/patch_mirroring.h"
#include "modelling/patch_split.h"
#include "modelling/poly_edit.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/node_naming.h"
#include "ui/scene_tree_refresh.h"
#include "view/control_point_selection.h"

namespace {

constexpr int kShaftColumns = 9;
using BuildList = M_<Ptr<Node>>;

// The picked point: its patch, row q and column c in a net of u columns and v rows.
struct Pick {
  NurbsPatch* patch = nullptr;
  int u = 0;
  int v = 0;
  int q = 0;
  int c = 0;
  int mirroredColumn() const { return u - 1 - c; }
};

// How the patch is carved.
enum class Carving { twinPair, plain, selfMirrored };

bool isCentred(const Pick& pick) {
  return !pick.patch->mirrorPartner && pick.patch->mirror.value && pick.c == pick.u / 2;
}

Carving carvingOf(const Pick& pick) {
  if (pick.patch->mirrorPartner) return Carving::twinPair;
  if (!pick.patch->mirror.value || isCentred(pick)) return Carving::plain;
  return Carving::selfMirrored;
}

// The rows of the strip the cap is cut from: with a twin the strip is cut at row 2 of what lies above
// the lower piece, without one at the row above the point.
int stripRows(const Pick& pick, Carving carving) {
  const int q = pick.q, v = pick.v;
  if (v - q >= 4) return carving == Carving::twinPair || q >= 2 ? 3 : q + 2;
  return q >= 2 ? v - q + 1 : v;
}

// Whether the carving leaves a full 3 x 3 cap on each side, and a self-mirrored patch's two caps
// apart; a centred cap needs an odd column count, so that its two sides pair.
bool capIsFull(const Pick& pick, Carving carving) {
  if (pick.u < 3 || pick.v < 3 || pick.c < 1 || pick.c > pick.u - 2 || pick.q > pick.v - 2) return false;
  if (stripRows(pick, carving) < 3) return false;
  if (isCentred(pick)) return pick.u % 2 == 1;
  if (carving != Carving::selfMirrored) return true;
  return std::abs(pick.mirroredColumn() - pick.c) >= 2;
}

// The patch's lists match its dim and its knot vectors are of a kind the splits rebuild; otherwise
// the list or the knot vector is thrown before anything changes.
void checkNet(NurbsPatch& patch) {
  checkNetBeforeCut(patch);
  classifyKnotVector(patch.vKnot.value, wholeCount(patch.dim.value.y));
}

bool twinMatches(const Pick& pick) {
  NurbsPatch& twin = *pick.patch->mirrorPartner;
  return wholeCount(twin.dim.value.x) == pick.u && wholeCount(twin.dim.value.y) == pick.v &&
         parentBuildList(twin);
}

void refreshCage(Quiltex& model) {
  refreshAfterSceneEditKeepPanels();
  model.rebuildCageVertexTable();
}

// A piece cut off for the whole strip when the cap reaches the strip's end: it leaves the list and
// its mesh the model (the cap is off while the extrusion starts).
Ptr<NurbsPatch> takeOutOfList(Quiltex& model, BuildList& list, NurbsPatch& piece) {
  Ptr<NurbsPatch> held = &piece;
  const int at = indexOfNode(list, &piece);
  if (at >= 0) list.erase(at);
  model.removePatchMesh(piece);
  return held;
}

// ---- the carving of one side of a twin pair, and of a patch without twin

struct SideCut {
  Ptr<NurbsPatch> cap;
  Ptr<NurbsPatch> temp;         // the strip's columns left of the cap
  NurbsPatch* lower = nullptr;  // the rows below the strip
  NurbsPatch* rest = nullptr;   // the strip's columns right of the cap
  int capIndex = 0;
};

// The row split into the lower piece and the strip; `raise` counts the steps that insert a piece
// before a cap that lies later in the same list.
SideCut carveTwinSide(Quiltex& model, NurbsPatch& w, BuildList& list, const Pick& pick, int* raise,
                      const char* capName, const char* tempName) {
  auto stepRan = [raise] {
    if (raise) ++*raise;
  };
  SideCut out;
  NurbsPatch* strip = &w;
  if (pick.q >= 2) {
    out.lower = splitPatchAtRow(w, pick.q - 1);
    stepRan();
  }
  if (pick.v - pick.q >= 4) {
    strip = splitPatchAtRow(w, 2);
    stepRan();
  }
  int m = indexOfNode(list, strip);
  if (pick.u - pick.c < 3) {
    out.cap = takeOutOfList(model, list, *strip);
  } else {
    out.cap = splitPatchForExtrusion(*strip, pick.c + 1, &list, m + 1, false);
    out.rest = strip;
    ++m;
    stepRan();
  }
  out.cap->name = capName;
  out.capIndex = m;
  refreshCage(model);
  if (pick.c >= 2) {
    out.temp = splitPatchForExtrusion(*out.cap, pick.c - 1, &list, m, true);
    out.temp->name = tempName;
    refreshAfterSceneEditKeepPanels();
    out.temp->inCage = true;
    model.rebuildCageVertexTable();
    stepRan();
  }
  return out;
}

// What the carving leaves: the caps, the pieces paired across the mirror plane at the end, and the
// lists and places the caps go back to.
struct CarvedPatch {
  Ptr<NurbsPatch> rightCap;
  Ptr<NurbsPatch> leftCap;
  // Right and left partners named and paired after the tube is made: "r_patchTemp", "r_patchA",
  // "r_patchB" and their left twins.
  NurbsPatch* pairs[3][2] = {};
};

void nameLater(CarvedPatch& carved, int slot, NurbsPatch* right, NurbsPatch* left) {
  if (right && left) carved.pairs[slot][0] = right, carved.pairs[slot][1] = left;
}

CarvedPatch carveTwinPair(Extrude& extrude, Quiltex& model, const Pick& pick) {
  NurbsPatch* right = pick.patch;
  NurbsPatch* left = pick.patch->mirrorPartner;
  if (pick.patch->effectiveInsideOut()) std::swap(right, left);
  BuildList& rightList = *extrude.rightList;
  BuildList& leftList = *extrude.leftList;
  SideCut r = carveTwinSide(model, *right, rightList, pick, nullptr, "r_cap", "r_patchTemp");
  extrude.rightCapIndex = r.capIndex;
  extrude.leftFirst = &leftList == &rightList && indexOfNode(leftList, left) < extrude.rightCapIndex;
  int* raise = extrude.leftFirst ? &extrude.rightCapIndex : nullptr;
  SideCut l = carveTwinSide(model, *left, leftList, pick, raise, "l_cap", "l_patchTemp");
  extrude.leftCapIndex = l.capIndex;
  pairMirrorPartners(*r.cap, *l.cap);
  CarvedPatch carved{r.cap, l.cap};
  nameLater(carved, 0, r.temp.get(), l.temp.get());
  nameLater(carved, 1, r.lower, l.lower);
  nameLater(carved, 2, r.rest, l.rest);
  return carved;
}

// The rows q - 1 .. q + 1 of a patch without twin (up to the last row when fewer stand above).
NurbsPatch& cutStripRows(const Pick& pick) {
  NurbsPatch* strip = pick.patch;
  if (pick.v - pick.q >= 4) strip = splitPatchAtRow(*pick.patch, pick.q + 1);
  if (pick.q >= 2) splitPatchAtRow(*strip, pick.q - 1);
  return *strip;
}

CarvedPatch carvePlain(Extrude& extrude, Quiltex& model, const Pick& pick, NurbsPatch& strip) {
  BuildList& list = *extrude.rightList;
  int m = indexOfNode(list, &strip);
  Ptr<NurbsPatch> cap;
  NurbsPatch* rest = nullptr;
  if (pick.u - pick.c < 3) {
    cap = takeOutOfList(model, list, strip);
  } else {
    cap = splitPatchForExtrusion(strip, pick.c + 1, &list, m + 1, false);
    rest = &strip;
    ++m;
  }
  extrude.rightCapIndex = m;
  refreshCage(model);
  Ptr<NurbsPatch> temp;
  if (pick.c >= 2) {
    temp = splitPatchForExtrusion(*cap, pick.c - 1, &list, m, true);
    model.linkMirrorPartners();
    temp->inCage = true;
  }
  model.rebuildCageVertexTable();
  CarvedPatch carved{cap, nullptr};
  if (!extrude.centred || pick.u < 4 || !temp || !rest) return carved;
  // A centred cap: the pieces either side of it are each other's mirror image.
  pairMirrorPartners(*temp, *rest);
  rest->turnInsideOut();
  updateMirrorPatch(*temp, *rest);
  model.rebuildCageVertexTable();
  nameLater(carved, 1, temp.get(), rest);
  return carved;
}

// A self-mirrored patch: the left cap (round the larger column g) and the right cap (round the
// smaller h) come out of one strip; the part right of the left cap mirrors the part left of the
// right cap.
CarvedPatch carveSelfMirrored(Extrude& extrude, Quiltex& model, const Pick& pick, NurbsPatch& strip) {
  BuildList& list = *extrude.rightList;
  const int h = std::min(pick.c, pick.mirroredColumn()), g = std::max(pick.c, pick.mirroredColumn());
  extrude.leftFirst = true;
  int k = indexOfNode(list, &strip);
  Ptr<NurbsPatch> leftCap;
  NurbsPatch* rest = nullptr;
  if (h < 2) {
    leftCap = takeOutOfList(model, list, strip);
  } else {
    leftCap = splitPatchForExtrusion(strip, g + 1, &list, k + 1, false);
    rest = &strip;
    ++k;
  }
  extrude.leftCapIndex = k;
  leftCap->name = "l_cap";
  refreshCage(model);
  Ptr<NurbsPatch> middle = splitPatchForExtrusion(*leftCap, g - 1, &list, k, true);
  refreshAfterSceneEditKeepPanels();
  middle->inCage = true;
  leftCap->turnInsideOut();
  Ptr<NurbsPatch> rightCap;
  if (h == g - 2) {
    rightCap = takeOutOfList(model, list, *middle);
  } else {
    ++k;
    model.rebuildCageVertexTable();
    rightCap = splitPatchForExtrusion(*middle, h + 1, &list, k, false);
    refreshAfterSceneEditKeepPanels();
  }
  extrude.rightCapIndex = k;
  model.rebuildCageVertexTable();
  rightCap->name = "r_cap";
  pairMirrorPartners(*rightCap, *leftCap);
  CarvedPatch carved{rightCap, leftCap};
  if (h < 2) return carved;
  Ptr<NurbsPatch> temp = splitPatchForExtrusion(*rightCap, h - 1, &list, k, true);
  refreshAfterSceneEditKeepPanels();
  temp->inCage = true;
  model.rebuildCageVertexTable();
  temp->name = "r_patchTemp";
  rest->name = "l_patchTemp";
  rest->turnInsideOut();
  updateMirrorPatch(*temp, *rest);
  nameLater(carved, 0, temp.get(), rest);
  return carved;
}

// ---- the tube

Vec3<float> capNormal(NurbsPatch& cap, bool centred) {
  const Vec3<float> a = cap.pointAtUV(0.5f, 0.51f), b = cap.pointAtUV(0.5f, 0.5f),
                    d = cap.pointAtUV(0.49f, 0.5f);
  Vec3<float> normal = -triangleNormal(d, b, a);
  if (centred) normal.x = 0;
  return normal;
}

// The shaft: 9 columns, 2 x insertions + 1 rows of fresh control points, weight 1.
Ptr<NurbsPatch> newShaft(Extrude& extrude, Quiltex& model, NurbsPatch& rightCap, bool stemmed) {
  Ptr<NurbsPatch> shaft = new NurbsPatch();
  const int rows = 2 * extrude.insertions.value + 1;
  shaft->sync.value = true;
  shaft->inCage = true;
  shaft->model = &model;
  shaft->uJoinEnds.value = false;
  shaft->point.value.resize(kShaftColumns * rows);
  shaft->designPoint.value.resize(kShaftColumns * rows);
  extrude.firstControlPoint = allocatePatchGrid(model, *shaft, kShaftColumns, rows);
  makeQuadraticBezierSplineKnots(shaft->uKnot.value, kShaftColumns);
  makeQuadraticBezierSplineKnots(shaft->vKnot.value, rows);
  if (stemmed) {
    Ptr<Stem> stem = new Stem();
    stem->sync.value = true;
    Stem* capStem = rightCap.stem.value.count > 0 ? asStem(rightCap.stem.value[0u].get()) : nullptr;
    if (capStem && capStem->part.value.count > 0) stem->part.value.append(capStem->part.value[0u]);
    shaft->stem.value.append(stem.get());
  }
  shaft->mirror.value = rightCap.mirror.value;
  return shaft;
}

Ptr<NurbsPatch> newTwinShaft(Quiltex& model, NurbsPatch& shaft) {
  Ptr<NurbsPatch> twin = duplicateNurbsPatch(shaft);
  pairMirrorPartners(shaft, *twin);
  twin->turnInsideOut();
  allocatePatchGrid(model, *twin, kShaftColumns, wholeCount(shaft.dim.value.y));
  twin->designPoint.value.resize(twin->point.value.count);
  return twin;
}

// The left piece drops the name it had first, so that it does not count against its own partner's
// name when that is made unique.
void pairNamed(NurbsPatch& left, NurbsPatch& right) {
  left.name = "";
  linkMirrorPatches(left, right);
}

void pairNames(const CarvedPatch& carved, NurbsPatch& shaft, NurbsPatch* twin) {
  static const char* const rightNames[3] = {"r_patchTemp", "r_patchA", "r_patchB"};
  if (carved.leftCap) pairNamed(*carved.leftCap, *carved.rightCap);
  if (twin) pairNamed(*twin, shaft);
  for (int slot = 0; slot < 3; ++slot) {
    NurbsPatch* right = carved.pairs[slot][0];
    if (!right) continue;
    right->name = rightNames[slot];
    pairNamed(*carved.pairs[slot][1], *right);
  }
}

void growTube(Extrude& extrude, Quiltex& model, const CarvedPatch& carved, bool stemmed) {
  NurbsPatch& rightCap = *carved.rightCap;
  NurbsPatch* leftCap = carved.leftCap.get();
  extrude.rightCap = &rightCap;
  extrude.leftCap = leftCap;
  extrude.normal = capNormal(rightCap, extrude.centred);
  extrude.basePoints = rightCap.point.value;
  refreshAfterSceneEditKeepPanels();
  Ptr<NurbsPatch> shaft = newShaft(extrude, model, rightCap, stemmed);
  extrude.shaft = shaft.get();
  extrude.secondShaft.release();
  Ptr<NurbsPatch> twin;
  if (leftCap) {
    twin = newTwinShaft(model, *shaft);
    shaft->name = "r_shaft";
    twin->name = "l_shaft";
    extrude.mirrorBaseIndices = leftCap->cpIndex.value;
  }
  extrude.controlPointEnd = model.cp.value.count;
  extrude.baseIndices = rightCap.cpIndex.value;
  ExtrusionParts parts{true, &model, &rightCap, leftCap, shaft.get(), twin.get(), nullptr};
  extrudeGeometry(extrude, parts, 0);
  if (leftCap) updateMirrorPatch(rightCap, *leftCap);
  rederiveExtrudedModel(model);
  shaft->update();
  if (twin) twin->update();
  refreshCage(model);
  if (leftCap) {
    leftCap->syncStemCells();
    updateMirrorPatch(*shaft, *twin);
  }
  extrude.rightList->append(shaft.get());
  if (twin) extrude.leftList->append(twin.get());
  model.linkMirrorPartners();
  refreshAfterSceneEditKeepPanels();
  shaft->inCage = true;
  if (twin) twin->inCage = true;
  model.rebuildCageVertexTable();
  pairNames(carved, *shaft, twin.get());
  shaft->storePointsToModel();
  if (twin) twin->storePointsToModel();
  refreshAfterSceneEditKeepPanels();
  rederiveExtrudedModel(model);
  markCageChanged(model);
  flushModelChanges(model);
}

// A centred tube is split along its ring: columns 0 .. 2 stay the shaft, 2 .. 8 the second shaft.
void splitCentredTube(Extrude& extrude, Quiltex& model) {
  auto* tube = dynamic_cast<NurbsPatch*>(extrude.shaft.get());
  NurbsPatch* first = splitPatchAtColumn(*tube, 2);
  first->inCage = true;
  extrude.secondShaft = tube;
  extrude.shaft = first;
  refreshCage(model);
  markCageChanged(model);
  flushModelChanges(model);
}

void finishExtrusion(Quiltex& model) {
  model.linkMirrorPartners();
  model.clearSyncedPatchParts();
  tessellateModelPatches(model);
  if (model.autoJoin.value) joinCloseVerticesOfAllShownParts(model);
  // The cage is whole only now (the tube's faces, the twins linked): the patches are derived from it
  // once more, or the rim's corners would stay where the carving left them until the next edit.
  rederiveExtrudedModel(model);
  markModelChanged(model);
  refreshSelectedVisualAid();
}

// The node's state for a new extrusion of the pick.
void startExtrusion(Extrude& extrude, Quiltex& model, const Pick& pick) {
  extrude.dropState();
  extrude.model = &model;
  extrude.distance.value = 0.01f;
  extrude.insertions.value = 1;
  extrude.leftFirst = false;
  extrude.centred = false;
  extrude.cap.value = false;
  extrude.hole.value = true;
  extrude.spiderWebCenter.value = false;
  showNodeInNodePanel(&extrude);
  NurbsPatch* twin = pick.patch->mirrorPartner;
  extrude.rightList = parentBuildList(*pick.patch);
  extrude.rightListOwner = parentBuildListOwner(*pick.patch);
  extrude.leftList = twin ? parentBuildList(*twin) : extrude.rightList;
  extrude.leftListOwner = twin ? parentBuildListOwner(*twin) : extrude.rightListOwner.get();
}

// The twin pair's right side may be the twin: then each side uses its own list.
void orderTwinLists(Extrude& extrude, const Pick& pick) {
  if (!pick.patch->mirrorPartner || !pick.patch->effectiveInsideOut()) return;
  std::swap(extrude.rightList, extrude.leftList);
  Ptr<Node> owner = extrude.rightListOwner;
  extrude.rightListOwner = extrude.leftListOwner;
  extrude.leftListOwner = owner;
}

// The one selected control point of a listed patch of a model, or none.
Pick pickedPoint() {
  Pick pick;
  if (selectedControlPoints.count != 1) return pick;
  const ControlPoint picked = selectedControlPoints.data[0];
  auto* patch = dynamic_cast<NurbsPatch*>(picked.node);
  if (!patch || !dynamic_cast<Quiltex*>(patch->model) || !parentBuildList(*patch)) return pick;
  pick.u = wholeCount(patch->dim.value.x);
  pick.v = wholeCount(patch->dim.value.y);
  if (pick.u <= 0) return pick;
  pick.patch = patch;
  pick.q = picked.index / pick.u;
  pick.c = picked.index % pick.u;
  return pick;
}

bool refusedPick(const Pick& pick) {
  const Carving carving = carvingOf(pick);
  if (carving == Carving::twinPair && !twinMatches(pick)) return true;
  if (!capIsFull(pick, carving)) return true;
  checkNet(*pick.patch);
  if (pick.patch->mirrorPartner) checkNet(*pick.patch->mirrorPartner);
  return false;
}

}  // namespace

void extrudePatch() {
  clearEditState();
  if (extrudeLockInRegionMode()) return;
  const Pick pick = pickedPoint();
  if (!pick.patch || !g_extrude) return;
  if (refusedPick(pick)) {
    appendDebugLog("extrudePatch: the picked point leaves no full 3 x 3 cap; nothing is extruded");
    return;
  }
  Extrude& extrude = *g_extrude;
  auto& model = *static_cast<Quiltex*>(pick.patch->model);
  const bool stemmed = pick.patch->stem.value.count > 0;
  startExtrusion(extrude, model, pick);
  orderTwinLists(extrude, pick);
  clearControlPointSelection();
  model.rebuildCageVertexTable();
  CarvedPatch carved;
  const Carving carving = carvingOf(pick);
  if (carving == Carving::twinPair) {
    carved = carveTwinPair(extrude, model, pick);
  } else {
    extrude.centred = isCentred(pick);
    NurbsPatch& strip = cutStripRows(pick);
    carved = carving == Carving::plain ? carvePlain(extrude, model, pick, strip)
                                       : carveSelfMirrored(extrude, model, pick, strip);
  }
  growTube(extrude, model, carved, stemmed);
  if (extrude.centred) splitCentredTube(extrude, model);
  finishExtrusion(model);
}
