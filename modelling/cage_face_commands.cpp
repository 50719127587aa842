/*
 * Runs the cage face edits behind the modelling keys and gives them the refresh they need. The
 * commands hand the geometry to the model's cage functions; what is decided here is when to stop
 * and what to bring up to date afterwards. Join, attach and link return without marking anything
 * when their edit reports failure, while the pair, pentagon and ring commands rebuild whatever the
 * outcome.
 */
#include "model/change_path.h"
#include "modelling/cage_face_commands.h"

#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/cage_face_edits.h"
#include "model/cage_stitching.h"
#include "model/cage_table.h"
#include "model/quiltex.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "ui/panel_refresh.h"
#include "view/view_mapping.h"

namespace {

bool boxModelling() {
  return editModeBits() & kKnotCageViewModeBit;
}

// Where the view shows a design point of the model: its view position, divided by the distance to
// the eye in perspective.
CageProjection viewProjection(Quiltex& model) {
  const Matrix toView = model.modelToViewMatrix();
  // The matrix is captured by value, so the projection keeps the view that was current when it was
  // made, even if the model or the camera moves later.
  return [toView](const Vec3<float>& p) { return pickProjection(carried(toView, p), perspectiveView); };
}

}  // namespace

// The new face stays selected, so that Alt J can fill its slots next.
void joinSelectedPointsIntoCageFace(Quiltex& model) {
  if (!makeCageRunFromSelection(model, viewProjection(model))) return;
  // Box modelling skips the re-derivation of the patches; the new face still counts as a
  // modification.
  if (!boxModelling()) markPatchesRederived(model);
  markModified();
  refreshSelectedVisualAid();
}

void attachSelectedPointsToCageFace(Quiltex& model) {
  if (!attachSelectionToCageRun(model)) return;
  clearCageSelectionAndRebuild(model);
  refreshSelectedVisualAid();
}

void mergeSelectedCageFacePair(Quiltex& model) {
  mergeSelectedCageRunPair(model);
  clearCageSelectionAndRebuild(model);
}

void mergeCageFaceWithNeighbours(Quiltex& model) {
  makeCagePentagon(model);
  clearCageSelectionAndRebuild(model);
}

void closeCageFaceRings(Quiltex& model) {
  makeCageRingFaces(model);
  clearCageSelectionAndRebuild(model);
}

void linkSelectedPointToSelectedFace(Quiltex& model) {
  if (selectedControlPoints.count == 0 || g_selectedCageFaces.count == 0) return;
  if (!linkSelectedPointToCageEdge(model, g_selectedCageFaces.data[0])) return;
  markModified();
  markPatchesRederived(model);
  refreshSelectedVisualAid();
}

void keyCommandAltP() {
  Node* node = selectedNodeIfAny();
  if (auto* patch = dynamic_cast<NurbsPatch*>(node)) {
    auto* model = dynamic_cast<Quiltex*>(patch->model);
    if (!model) return;
    flattenCageFaces(*model);
    markModelChanged(*model);
  } else if (Art* part = asPart(node)) {
    if (!part->model) return;
    // With no control point selected nothing is flattened, yet the refresh and the modified mark
    // below still run.
    for (int i = 0; i < selectedControlPoints.count; ++i) {
      flattenCageFaces(*part->model);
      markModified();
      part->model->refreshSelectedPartAid();
    }
  } else {
    return;
  }
  refreshAfterFieldChange(false);
  markModified();
}
