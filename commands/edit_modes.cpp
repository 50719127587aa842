/*
 * Switches the editor between nine modes that exclude each other, and flips the toggles that are
 * independent of them. Modes and many toggles are bits of one mode word on the current scene; the
 * other toggles are globals. A mode setter clears the edit state, undoes what the old mode left
 * behind, writes its own bit, and brings selection, tool bar and panels into line. Calls that test
 * the old mode, such as leavePolyEdit, must therefore come before the new bit is written. The
 * services at the end bring a scene's stored mode and its rest points into force.
 */
#include "commands/edit_modes.h"

#include <cstdint>
#include <unordered_set>

#include "anim/anim.h"
#include "commands/anim_control_panel.h"
#include "commands/model_in_flags.h"
#include "commands/palette.h"
#include "commands/panel_openers.h"
#include "commands/selection_state.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "edits/mesh_edits.h"
#include "model/art.h"
#include "model/cage_derived_points.h"
#include "model/cage_table.h"
#include "model/change_path.h"
#include "model/compile_transform.h"
#include "model/quiltex.h"
#include "nodes/indexed_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/paint_tools.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "nurbs/cage_display.h"
#include "nurbs/cage_line_writers.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "render/model_mesh.h"
#include "render/renderer.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "ui/shown_in_panel.h"
#include "ui/tool_bar.h"
#include "ui/window.h"
#include "ui/window_paint.h"
#include "ui/window_stack.h"
#include "view/control_point_selection.h"
#include "view/node_selection.h"
#include "view/object_tool.h"
#include "view/tool_seams.h"
#include "view/transform_cp_starts.h"
#include "view/transform_handles.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"

namespace {

Anim* activeAnimInPanel() {
  ControlPanel* panel = nullptr;
  return shownInTopPanel<Anim>(&panel);
}

constexpr int kPaintToolBits = kBrushFollowModeBit | kFillToolModeBit | kColorPickerToolModeBit;

bool modeHas(int bits) {
  return (editModeBits() & bits) != 0;
}

// Without a scene there is nowhere to keep the mode, so the write is dropped.
void writeMode(int value) {
  if (currentScene) currentScene->mode.set(value);
}

// The nine mode bits give way to the new one.
void writeEditMode(int bit) {
  // Bits outside the mask, such as those of the toggles and paint tools, survive a change of mode.
  writeMode((editModeBits() & ~kEditModeMask) | bit);
}

// Callers that react to the new state test it with modeHas after the flip, not before.
void flipModeBits(int bits) {
  writeMode(editModeBits() ^ bits);
}

// Leaving poly edit: the joins of every model take part in the build cycle again.
void leavePolyEdit(int oldBits) {
  // Does its work only while one of the old bits is still stored, so a setter must call this
  // before writeEditMode.
  if (!modeHas(oldBits)) return;
  g_joinEdits = true;
  setJoinBuildsIn(true);
  setJoinBuildsIn(false);
}

void raiseModeToolBar() {
  if (g_modeToolBar) showWindowOnTop(g_modeToolBar.get());
}

// An animation panel gives way to the mode tool bar, which is opened when it is not.
void tidyPanels() {
  ControlPanel* panel = nullptr;
  if (shownInTopPanel<Anim>(&panel)) {
    raiseModeToolBar();
    closeWindow(panel);
  }
  if (g_modeToolBar && !isWindowOpen(g_modeToolBar.get())) raiseModeToolBar();
}

enum class PartAid { kept, partClue };

// Without a selected part the target model's first part is shown; the part remembered for editing is
// selected and shown. With `PartAid::partClue` its aid is shown afresh (the part clue, with no
// animation open), so an aid of the mode left, the animation lever, does not stay on screen.
void showPolyParts(PartAid aid) {
  if (!dynamic_cast<Art*>(selectedNodeIfAny()))
    if (Quiltex* model = selectedTargetModel(); model && model->flatParts.count > 0)
      selectPartShowInPanel(model->flatParts.data[0], sceneTreeWindow.get());
  auto* part = dynamic_cast<Art*>(editedArt.get());
  // The remembered part may have no row in the scene tree, and is then left unselected.
  if (!part || sceneTreeRowOf(part) < 0) return;
  selectPartShowInPanel(part, sceneTreeWindow.get());
  if (aid == PartAid::partClue) refreshSelectedVisualAid();
}

void commitAllPatchPoints() {
  for (const SceneTreeListItem& row : sceneTreeRows)
    if (Quiltex* model = asModel(row.node.get())) model->commitPatchPoints();
}

void refreshToggles() {
  paintToolBarToggles();
  paintWindow(g_modeToolBar.get());
}

void showToolNode(Node* tool) {
  if (tool) showNodeInNodePanel(tool);
}

// The paint tool's bit replaces the other paint tools' bits; the tool shows in the node panel.
bool openPaintTool(int bit, Node* tool) {
  // False means the tool was already on and nothing was shown. A caller that wants the tool shown
  // again must clear its bit first, as setPaintMode does.
  if (modeHas(bit)) return false;
  writeMode((editModeBits() & ~kPaintToolBits) | bit);
  showToolNode(tool);
  return true;
}

Node* brushNode() {
  if (!currentScene) return nullptr;
  // The scene keeps the brush made on first use, so later openings show the same node with its
  // settings.
  if (!currentScene->brush.value) currentScene->brush.value = new Brush();
  return currentScene->brush.value.get();
}

Node* fillNode() {
  if (!currentScene) return nullptr;
  if (!currentScene->fill.value) currentScene->fill.value = new Fill();
  return currentScene->fill.value.get();
}

// The animation shown in a panel, opening the last chosen one (or a new one) when none is shown.
Anim* showModeAnimation() {
  // The caller must have made sure of a current scene, because a new Anim is appended to its
  // children.
  if (Anim* shown = activeAnimInPanel()) return shown;
  Ptr<Anim> anim;
  // The remembered index can fall outside the list. With an empty list even the starting index 0
  // fails the test, and a new Anim is made.
  if (lastAnimIndex >= 0 && lastAnimIndex < animList.count) {
    anim = animList.data[lastAnimIndex];
  } else {
    anim = new Anim();
    currentScene->children.value.append(Ptr<Node>(anim.get()));
    currentScene->children.set(currentScene->children.value);
    rebuildSceneTreeList();
  }
  showAnimInPanel(anim.get());
  return anim.get();
}

void storeRestPoints(Quiltex& model) {
  savePatchPoints(model.patches);
  markModelChanged(model);
  model.meshDirty = true;
}

// Poly edit and paint mode stop the animations and keep the joins of the build lists; false when the
// mode is already on, which then changes nothing more.
bool startMeshEditing(int bit) {
  // These changes happen even when the answer is false; the answer only tells the caller whether
  // to go on with panels, mode bit and selection.
  clearEditState();
  g_animationsEnabled = false;
  g_joinEdits = false;
  setJoinBuildsIn(true);
  return !modeHas(bit);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The nine modes

void setHomeMode() {
  clearEditState();
  leavePolyEdit(kPolyEditModeBit);
  clearControlPointSelection();
  g_shownAid = nullptr;
  tidyPanels();
  writeEditMode(kHomeModeBit);
  // Home mode always brings a hidden mesh back, since the hide bit lies outside the bits
  // writeEditMode replaces.
  writeMode(editModeBits() & ~kHideMeshModeBit);
  g_animationsEnabled = true;
  g_joinEdits = true;
  storeMorphCaptureRestPoints();
  updateModeToolBar();
  // The aid is cleared a second time so that home mode ends with none shown, whatever the calls in
  // between did.
  g_shownAid = nullptr;
  chooseViewCursor(kPlainViewCursor);
}

void setSelectObjectMode() {
  clearEditState();
  leavePolyEdit(kPolyEditModeBit);
  Quiltex* model = selectedTargetModel();
  Node* selected = selectedNodeIfAny();
  // The mode needs a viewpoint or a target model; with neither, the stored mode bit stays as it
  // was.
  if (!dynamic_cast<Viewpoint*>(selected) && !model) return;
  // A selected part gives way to its whole model. The object selection is cut down to that model
  // before the transform tool is set up from it.
  if (model && selected != model) {
    selectNodeShowInPanel(model, sceneTreeWindow.get());
    selectedObjects.releaseStorage();
    selectedObjects.append(Ptr<Node>(model));
    if (TransformObj* tool = g_transformObj.get()) initTransformObjFromSelection(*tool);
  }
  clearControlPointSelection();
  g_shownAid = nullptr;
  tidyPanels();
  writeEditMode(kSelectObjectModeBit);
  writeMode(editModeBits() & ~kHideMeshModeBit);
  updateModeToolBar();
  chooseViewCursor(kPlainViewCursor);
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  refreshSelectedVisualAid();
}

void setAnimationMode() {
  clearEditState();
  leavePolyEdit(kPolyEditModeBit);
  writeEditMode(kAnimationModeBit);
  g_animationsEnabled = true;
  storeMorphCaptureRestPoints();
  if (!currentScene) return;
  // With an animation already in the panel, the selection and the animation are left as they are.
  if (!activeAnimInPanel()) {
    Anim* anim = showModeAnimation();
    // An animation that is not playing is asked for a single evaluation, so it can pose the model
    // without being started.
    if (!anim->play.value) anim->evaluateOnce = 1;
    // A selected viewpoint stays selected; otherwise the part for mesh editing is chosen.
    if (!dynamic_cast<Viewpoint*>(selectedNodeIfAny())) selectArtForMeshEditing();
    refreshAfterSceneEdit(false);
  }
  updateModeToolBar();
  resetAnimLever();
}

void setModellingMode() {
  clearEditState();
  enterModellingMode();
}

// Does not clear the edit state, so setModellingMode and toggleHomeModellingMode do that before
// calling it.
void enterModellingMode() {
  leavePolyEdit(kPolyEditModeBit);
  ControlPanel* panel = nullptr;
  // Only a stopped animation loses its panel here. tidyPanels would close a playing one too, which
  // is why it is not used.
  if (Anim* anim = shownInTopPanel<Anim>(&panel); anim && !anim->play.value) {
    raiseModeToolBar();
    closeWindow(panel);
  }
  if (g_modeToolBar && !isWindowOpen(g_modeToolBar.get())) raiseModeToolBar();
  writeEditMode(kModellingModeBit);
  if (g_cageLines) g_cageLines->drawOnTop = 1;
  g_animationsEnabled = false;
  g_joinEdits = true;
  commitAllPatchPoints();
  selectBuildForModelling();
  refreshAfterSceneEdit(false);
  updateModeToolBar();
  refreshSelectedVisualAid();
}

void setPolyEditMode() {
  if (!startMeshEditing(kPolyEditModeBit)) return;
  tidyPanels();
  writeEditMode(kPolyEditModeBit);
  commitAllPatchPoints();
  selectArtForMeshEditing();
  showPolyParts(PartAid::partClue);
  updateModeToolBar();
}

void setXRayEditMode() {
  clearEditState();
  tidyPanels();
  writeEditMode(kSkeletonEditModeBit);
  commitAllPatchPoints();
  selectArtForMeshEditing();
  // The x-ray display belongs to the model, not to the mode, so it is set on the model of the
  // remembered part. Without such a part only the mode changes.
  if (auto* part = dynamic_cast<Art*>(editedArt.get()); part && part->model) {
    part->model->xRay.set(true);
    refreshAfterSceneEdit(false);
  }
  updateModeToolBar();
  clearControlPointSelection();
  refreshSelectedVisualAid();
}

void setPaintMode() {
  if (!startMeshEditing(kPaintModeBit)) return;
  removeLiveCallBacksOf<Button>();
  tidyPanels();
  writeEditMode(kPaintModeBit);
  selectArtForMeshEditing();
  showPolyParts(PartAid::kept);
  updateModeToolBar();
  struct Tool {
    int bit;
    void (*open)();
  };
  // The tool bits outlast a change of mode, so a tool left on earlier opens again. The first one
  // found ends the search, as the paint tools exclude each other.
  for (const Tool& tool : {Tool{kBrushFollowModeBit, openBrush}, Tool{kFillToolModeBit, openFill},
                           Tool{kColorPickerToolModeBit, openColorPicker}})
    if (modeHas(tool.bit)) {
      // With its bit still set, openPaintTool would take the tool as already open and not show its
      // node.
      writeMode(editModeBits() & ~tool.bit);
      return tool.open();
    }
}

void openBrush() {
  // The aid is refreshed only when the brush was newly switched on.
  if (openPaintTool(kBrushFollowModeBit, brushNode())) refreshSelectedVisualAid();
}

void openFill() {
  openPaintTool(kFillToolModeBit, fillNode());
}

void openColorPicker() {
  openPaintTool(kColorPickerToolModeBit, currentPalette.get());
}

// The radial tug's button: on, the tool shows in the node panel; off, the panel showing it closes.
void toggleRadialTug() {
  const bool on = !radialTugActive();
  setRadialTugActive(on);
  if (on)
    showToolNode(radialTugTool());
  else
    closePanelShowingNode(radialTugTool());
  refreshSelectedVisualAid();
}

void openOwnership() {
  clearEditState();
  leavePolyEdit(kPaintColorCodedVerticesModeBit);
  tidyPanels();
  writeEditMode(kPaintColorCodedVerticesModeBit);
  // The mode bit is already written at this point, so an open palette serves the new mode and no
  // second one is opened.
  if (findPaletteWindow()) return;
  if (!selectedOwnershipPart()) return showOwnershipPartMissing();
  openOwnershipPalette();
}

void setPaintColorCodedControlPoints() {
  clearEditState();
  leavePolyEdit(kPaintColorCodedVerticesModeBit | kPaintColorCodedControlPointsModeBit);
  tidyPanels();
  writeEditMode(kPaintColorCodedControlPointsModeBit);
  if (findPaletteWindow()) return;
  // Unlike openOwnership, which reports a missing part, this mode picks a part itself.
  selectArtForMeshEditing();
  showPolyParts(PartAid::kept);
  openOwnershipPalette();
}

// ---------------------------------------------------------------------------------------------
// Toggles

void toggleHomeModellingMode() {
  // Only home leads to modelling; every other mode, not just modelling, leads back to home.
  if (modeHas(kHomeModeBit)) {
    clearEditState();
    return enterModellingMode();
  }
  setHomeMode();
}

void toggleStitchPolyMode() {
  flipModeBits(kCageFacesAsMeshModeBit);
  if (modeHas(kCageFacesAsMeshModeBit)) {
    // The hide bit is forced to follow the cage faces, so the mesh and the faces standing in for
    // it do not show together. This overrides an earlier toggleHideMesh.
    writeMode(editModeBits() | kHideMeshModeBit);
  } else {
    selectedCagePoints.resize(0);
    writeMode(editModeBits() & ~kHideMeshModeBit);
  }
  refreshToggles();
  refreshSelectedVisualAid();
}

void toggleHideMesh() {
  flipModeBits(kHideMeshModeBit);
}

void togglePolyMorphCapture() {
  flipModeBits(kPolyMorphCaptureModeBit);
  paintToolBarToggles();
}

void toggleZBufferCageMode() {
  flipModeBits(kZBufferCageModeBit);
  if (g_cageLines) g_cageLines->drawOnTop = modeHas(kZBufferCageModeBit) ? 1 : 0;
  paintToolBarToggles();
  refreshSelectedVisualAid();
}

void toggleAlternateCageMode() {
  g_coarseCageView = !g_coarseCageView;
  refreshSelectedVisualAid();
  paintToolBarToggles();
}

void toggleCreateMirrorObjectMode() {
  flipModeBits(kMirrorObjectModeBit);
  paintToolBarToggles();
}

void boxMmodellingMode() {
  flipModeBits(kKnotCageViewModeBit);
  // The knot cage view and the patch borders exclude each other: switching this view on drops the
  // borders, and toggleShowPatchBordersMode clears this view's bit.
  if (modeHas(kKnotCageViewModeBit)) g_cageDisplay.showPatchBorders = false;
  paintToolBarToggles();
  refreshSelectedVisualAid();
}

void toggleBackfaceSelect() {
  flipModeBits(kBackfaceSelectModeBit);
  refreshToggles();
  refreshSelectedVisualAid();
}

void toggleAccumulateSelect() {
  accumulateSelection = !accumulateSelection;
  paintToolBarToggles();
  // Switching accumulation on keeps the present selection; switching it off clears the points
  // gathered.
  if (accumulateSelection) return;
  clearControlPointSelection();
  refreshSelectedVisualAid();
}

void toggleShowPatchBordersMode() {
  g_cageDisplay.showPatchBorders = !g_cageDisplay.showPatchBorders;
  writeMode(editModeBits() & ~kKnotCageViewModeBit);
  refreshSelectedVisualAid();
}

void toggleHidePolysInHiddenPatches() {
  hidePolysInHiddenPatches = !hidePolysInHiddenPatches;
  g_hidePolysInHiddenPatches = hidePolysInHiddenPatches;  // the flag the mesh writer reads
  paintToolBarToggles();
  // Meshes already written followed the old flag, so every model has to be marked for the change
  // to show.
  markAllModelsChanged();
}

void toggleXRayMode() {
  if (Quiltex* model = selectedTargetModel()) model->xRay.set(!model->xRay.value);
}

void toggleDragWithDescendantsMode() {
  g_dragWithDescendants = !g_dragWithDescendants;
  refreshToggles();
}

void setSingleActiveMode() {
  flipModeBits(kSingleActiveModeBit);
  // -1 stands for no current point, so single-active mode starts without one.
  if (modeHas(kSingleActiveModeBit)) currentControlPoint = -1;
  paintToolBarToggles();
  refreshSelectedVisualAid();
  paintWindow(g_modeToolBar.get());
}

namespace {

// The patches of the model that hold a selected control point; false when a selected point lies
// outside the model's patches.
bool patchesOfSelectedPoints(Quiltex& model, std::unordered_set<const Node*>& marked) {
  // The patches go into a set once, so each selected point needs one lookup instead of a walk over
  // all patches. On false, marked may be partly filled and must not be used.
  const std::unordered_set<const Node*> modelPatches(model.patches.begin(), model.patches.end());
  for (const ControlPoint& entry : selectedControlPoints) {
    if (!modelPatches.contains(entry.node)) return false;
    marked.insert(entry.node);
  }
  return true;
}

}  // namespace

void selectWholePatch() {
  Quiltex* model = selectedTargetModel();
  std::unordered_set<const Node*> marked;
  // Both refusals come before the selection is touched, so it stays as it was.
  if (!model || !patchesOfSelectedPoints(*model, marked)) return;
  // Unless the patch borders are shown, the points the cage places belong to no patch alone.
  std::unordered_set<uint64_t> derived;
  // With the borders shown the set stays empty and every point of a marked patch is taken.
  // Otherwise a patch of 16 points with 3 derived ones yields 13, and a derived point selected
  // before drops out.
  if (!g_cageDisplay.showPatchBorders) derived = derivedCagePoints(*model);
  // The patches stand in the order of their first model-wide point index, so the new selection
  // runs in ascending model-wide index.
  selectedControlPoints.resize(0);
  for (NurbsPatch* patch : model->patches) {
    if (!marked.contains(patch)) continue;
    const int points = patch->point.value.count;
    for (int i = 0; i < points; ++i)
      if (!derived.contains(cagePointKey(patch, i))) selectedControlPoints.append(ControlPoint{patch, i});
  }
  // The transform tool reads the new selection first; its levers are placed from that, and the aid
  // is refreshed last.
  initTransformCPFromSelection();
  placeTransformCPLevers();
  refreshSelectedVisualAid();
}

// ---------------------------------------------------------------------------------------------
// Services

void storeMorphCaptureRestPoints() {
  // Home and animation mode both call this on entry. The restPointsStored test keeps rest points
  // saved earlier from being overwritten by the present pose.
  for (const SceneTreeListItem& row : sceneTreeRows) {
    Quiltex* model = asModel(row.node.get());
    if (model && model->animCP.value && model->patches.count > 0 && !restPointsStored(*model))
      storeRestPoints(*model);
  }
}

void reenterStoredEditMode() {
  if (!currentScene) return;
  struct Setter {
    int bit;
    void (*enter)();
  };
  static constexpr Setter kSetters[] = {
      {kHomeModeBit, setHomeMode},
      {kAnimationModeBit, setAnimationMode},
      {kModellingModeBit, setModellingMode},
      {kPolyEditModeBit, setPolyEditMode},
      {kSkeletonEditModeBit, setXRayEditMode},
      {kPaintColorCodedVerticesModeBit, openOwnership},
      {kPaintColorCodedControlPointsModeBit, setPaintColorCodedControlPoints},
      {kPaintModeBit, setPaintMode},
      {kSelectObjectModeBit, setSelectObjectMode},
  };
  // Toggle bits are masked off so that the mode can be compared whole. A value that matches no
  // setter enters nothing.
  const int mode = editModeBits() & kEditModeMask;
  for (const Setter& setter : kSetters) {
    if (mode != setter.bit) continue;
    // These two setters stop when their bit is already set.
    if (mode == kPolyEditModeBit || mode == kPaintModeBit) writeMode(editModeBits() & ~mode);
    return setter.enter();
  }
}
