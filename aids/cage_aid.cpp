// The model-cage aid: the control cage of the whole model a selected patch or GroupBuild belongs to,
// with markers on the selected control points.

#include "aids/aid_geometry.h"
#include "aids/visual_aids.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "model/cage_display.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "nodes/creation_tools.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/cage_display.h"
#include "nurbs/nurbs_patch.h"
#include "core/edit_mode.h"
#include "render/gizmo_scene.h"
#include "render/model_mesh.h"
#include "view/complete_line_preview.h"
#include "view/control_point_selection.h"
#include "view/hover_state.h"

namespace {

Vec3<float> worldPointOf(NurbsPatch& patch, int index) {
  const Vec3<float>& p = patch.designPoint.value[unsigned(index)];
  Vec3<float> world;
  Matrix::transformPoint(world, patch.matrix, p.x, p.y, p.z);
  return world;
}

NurbsPatch& patchOf(const ControlPoint& point) {
  auto* patch = dynamic_cast<NurbsPatch*>(point.node);
  if (!patch) throw &selectedControlPoints;
  return *patch;
}

// A selection made in another model is dropped before the markers are placed.
void dropSelectionOfOtherModel(Quiltex& model) {
  if (!selectedControlPoints.count) return;
  auto* patch = dynamic_cast<NurbsPatch*>(selectedControlPoints[0].node);
  if (patch && patch->model == &model) return;
  selectedControlPoints.resize(0);
  selectedControlPointStarts.resize(0);
}

void addControlPointMarker(Node* ball, int i, float s, M_<Ptr<Node>>& children) {
  const ControlPoint& point = selectedControlPoints[unsigned(i)];
  addMarker(children, ball, worldPointOf(patchOf(point), point.index), s);
}

void addSelectionMarkers(float s) {
  M_<Ptr<Node>>& children = g_cageHolder->children.value;
  const int count = selectedControlPoints.count;
  if (editModeBits() & kSingleActiveModeBit) {
    const int active = activeSelectionIndex;
    for (int i = 0; i < count; ++i)
      if (i != active) addControlPointMarker(g_greenBall.get(), i, s, children);
    if (active >= 0 && active < count) addControlPointMarker(g_redBall.get(), active, s, children);
    return;
  }
  if (g_coarseCageView) {
    for (const ControlPoint& point : selectedControlPoints)
      addMarker(children, g_redBall.get(), coarseViewPointOf(patchOf(point), point.index), s);
    return;
  }
  for (int i = 0; i < count; ++i) addControlPointMarker(g_redBall.get(), i, s, children);
}

// The other points of a single-row or single-column patch of the selected build, shown while one
// point of it is grabbed: markers at the design points as stored.
void addLinePointMarkers(float s) {
  auto* build = dynamic_cast<Build*>(selectedNodeIfAny());
  NurbsPatch* patch = build ? build->primaryPatch() : nullptr;
  if (!patch || !patch->cage.value || selectedControlPoints.count != 1) return;
  const int first = patch->editPositions[0];
  const int dimU = int(patch->dim.value.x), dimV = int(patch->dim.value.y);
  M_<Ptr<Node>>& children = g_cageHolder->children.value;
  const M_<Vec3<float>>& points = patch->designPoint.value;
  if (dimU == 1)
    for (int i = dimV - 1; i >= 0; --i)
      if (i != first) addMarker(children, g_greenBall.get(), points[unsigned(i)], s);
  if (dimV != 1) return;
  const bool joined = patch->uJoinEnds.value;
  for (int j = joined ? 1 : 0; j < (joined ? dimU - 1 : dimU); ++j)
    if (j != first) addMarker(children, g_greenBall.get(), points[unsigned(j)], s);
}

// The transform tool stands in the cage while enough points are selected for its levers, or while
// its axis gizmo is shown over any selection, unless the selected points share one screen position.
void addTransformTool() {
  TransformCP* tool = g_transformCP.get();
  if (!tool || tool->sameScreenPosition.value) return;
  const int selected = selectedControlPoints.count;
  if (selected >= tool->leverSelection.value || (tool->showTugAxes && selected > 0))
    g_cageHolder->children.value.append(tool);
}

// The Ctrl G mode shows the cage's faces of a model that has a cage table as a half-transparent mesh.
bool showsCageFaces(const Quiltex& model) {
  return (editModeBits() & kCageFacesAsMeshModeBit) && model.cageTable.count && g_halfTransparentPart &&
         g_halfTransparentModel;
}

// The faces' colours (cyan, the selected faces red) become the helper model's colour list, one entry
// per vertex of its one part.
void colourCageFaceMesh() {
  auto* colours = dynamic_cast<ColorEffect*>(g_halfTransparentModel->effect.value.get());
  if (!colours) return;
  Art& part = *g_halfTransparentPart;
  colours->color.value = part.vertexColors;
  for (S_Triangle& triangle : part.triangles)
    for (S_Corner& corner : triangle.corners) corner.effectIndex = corner.vertex;
}

// While a rubber band runs its group stays the shown aid and holds the cage beside the rectangle.
void showCageWithRubberBand() {
  M_<Ptr<Node>>& children = g_selectionOutlineGroup->children.value;
  children.releaseStorage();
  children.append(Ptr<Node>(g_cageHolder.get()));
  children.append(Ptr<Node>(g_selectionOutlineShape.get()));
}

// The cage faces' mesh goes over the cage with the cage's markers (beside the band while one runs);
// the half-transparent helper model is the cage's overlay model (also named g_cageOverlayModel).
void addCageFaceOverlay(const Quiltex& model, bool banding) {
  if (!showsCageFaces(model)) return;
  M_<Ptr<Node>>& children = banding ? g_selectionOutlineGroup->children.value : g_cageHolder->children.value;
  children.append(Ptr<Node>(g_halfTransparentModel.get()));
}

// A patch's whole net at the end of the arrays. The net writer places the points from the patch's
// first cage index, which points there while it writes.
void appendWholeNet(NurbsPatch& patch, CageLineArrays& out) {
  struct FirstIndexRestore {
    NurbsPatch& patch;
    int first;
    ~FirstIndexRestore() { patch.firstPointIndex = first; }
  } restore{patch, patch.firstPointIndex};
  const int offset = out.points.count;
  out.points.resize(offset + patch.designPoint.value.count);
  out.colors.resize(out.points.count);
  patch.firstPointIndex = offset;
  patch.matrix.setTransform(patch.translation.value, patch.rotation.value, patch.scale.value);
  patch.writeControlNetLines(out, g_cageDisplay.objectsPicked);
}

// The coarse cage view, patch after patch from the start of the arrays: a patch without showAll
// gives its coarse grid of surface points, the others their whole net. Each patch's first entry is
// kept for the markers.
void writeCoarseView(Quiltex& model, CageLineArrays& out) {
  M_<int>& offsets = g_cageDisplay.patchOffsets;
  offsets.resize(0);
  offsets.resize(model.patches.count);
  out.coordIndex.resize(0);
  out.points.resize(0);
  out.colors.resize(0);
  for (NurbsPatch* patch : model.patches) {
    offsets[unsigned(patch->patchListIndex)] = out.points.count;
    if (patch->showAll.value)
      appendWholeNet(*patch, out);
    else
      patch->writeCoarseCage(out);
    out.colors.resize(out.points.count);
  }
}

}  // namespace

void rebuildModelCage(Quiltex& model) {
  M_<Vec3<float>>& points = g_cageCoord->point.value;
  M_<Color3f>& colors = g_cageColor->color.value;
  M_<int>& coordIndex = g_cageLines->coordIndex.value;
  CageLineArrays out{points, colors, coordIndex};
  g_cageDisplay.objectsPicked = transformCPSelectsObjects();
  g_cageDisplay.viewMatrix = model.modelToViewMatrix();
  const int mode = editModeBits();
  if (g_coarseCageView) {
    writeCoarseView(model, out);
  } else if (mode & kKnotCageViewModeBit) {
    refreshCageLinesByPatch(model, out, mode);
  } else {
    refreshCageLines(model, out, mode);
  }
  if (showsCageFaces(model)) {
    buildCageFaceMesh(model, *g_halfTransparentPart, points);
    colourCageFaceMesh();
    rebuildModelMesh(*g_halfTransparentModel);
  }
  // The complete line tool's preview goes after the cage and is redrawn without it.
  cutInsertTool.cageCoordCount = points.count;
  cutInsertTool.cageIndexCount = coordIndex.count;
  if ((mode & kModellingModeBit) && cutInsertTool.mode != 0) drawControlLineInsertPreview(cutInsertTool);
  markLineSetStale(*g_cageLines);
}

void showCageAid(Quiltex* model) {
  if (!cageGizmoReady()) return;
  resetToIdentity(*g_cageHolder);
  if (!model || (editModeBits() & kHomeModeBit)) return;
  if (model->animCPActive) {
    model->commitPatchPoints();
    markModelChanged(*model);
    flushModelChanges(*model);
  }
  const float s = 1 / viewZoom();
  dropSelectionOfOtherModel(*model);
  const bool banding = rubberBandGroupShown();
  if (banding) writeRubberBandShape(true);
  rebuildModelCage(*model);
  cutChildrenBackTo(*g_cageHolder, 1);
  if (!transformCPSelectsObjects()) addSelectionMarkers(s);
  addLinePointMarkers(s);
  if (banding)
    showCageWithRubberBand();
  else
    g_shownAid = g_cageHolder.get();
  addCageFaceOverlay(*model, banding);
  addTransformTool();
}

void appendTugCircle(NurbsPatch& patch) {
  const auto* tug = dynamic_cast<Radial_Tug*>(g_creationTools.radialTug.get());
  if (!tug || !tug->active || !cageGizmoReady()) return;
  const Vec3<float> centre = patch.designPoint.value[unsigned(patch.editPositions[0])];
  M_<Vec3<float>>& points = g_cageCoord->point.value;
  M_<Color3f>& colors = g_cageColor->color.value;
  const int first = points.count;
  colors.resize(first);
  appendCircle(points, viewFacingCircleMatrix(tug->radius.value, centre));
  M_<int>& coordIndex = g_cageLines->coordIndex.value;
  for (int k = first; k < points.count; ++k) {
    colors.append(Color3f{0, 1, 0});
    coordIndex.append(k);
  }
  markLineSetStale(*g_cageLines);
}
