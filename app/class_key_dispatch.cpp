/*
 * Maps a key press to an operation chosen by the class of the selected node and, for some keys, by
 * the scene's mode. The table kRows pairs a test with an action. fittingRow searches it from the
 * top, classKeyOperation reports the row's name and runClassKey runs its action. The keyboard
 * entries at the end are thin calls into runClassKey. The actions rely on their row's test having
 * passed, so a new row needs a test at least as strict as its action requires.
 */
#include "app/class_key_dispatch.h"

#include "anim/anim.h"
#include "builds/hair.h"
#include "core/camera_toggle.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "media/media_files.h"
#include "media/sound_nodes.h"
#include "media/video_operations.h"
#include "media/voice_fitting.h"
#include "model/art.h"
#include "model/cage_table.h"
#include "model/change_path.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "modelling/cage_face_commands.h"
#include "modelling/cage_visibility.h"
#include "modelling/hair_commands.h"
#include "modelling/hair_lock_commands.h"
#include "modelling/patch_copies.h"
#include "modelling/poly_edit.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "ui/control_panel.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "ui/text_cell_commands.h"

namespace {

// One row of a key: the test on the selected node (and mode) and the operation it runs on it.
struct ClassKeyRow {
  int key;
  bool alt;
  const char* name;
  // May be called with null, when nothing is selected. The dynamic_cast tests then fail, while a
  // test that ignores its argument still passes.
  bool (*fits)(Node* node);
  void (*run)(Node* node);
};

bool inAnimation() {
  return currentScene && (currentScene->mode.value & kAnimationModeBit);
}

NurbsPatch* asPatch(Node* node) {
  return dynamic_cast<NurbsPatch*>(node);
}

Quiltex* modelOfPatch(Node* node) {
  auto* patch = asPatch(node);
  return patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
}

bool isPatch(Node* node) {
  return asPatch(node) != nullptr;
}

bool isPatchOutsideAnimation(Node* node) {
  return isPatch(node) && !inAnimation();
}

bool isHairOutsideAnimation(Node* node) {
  return dynamic_cast<Hair*>(node) && !inAnimation();
}

bool isHairLockOrStrand(Node* node) {
  return dynamic_cast<Hair*>(node) || dynamic_cast<Lock*>(node) || dynamic_cast<Strand*>(node);
}

bool isComposition(Node* node) {
  return dynamic_cast<Composition*>(node) != nullptr;
}

bool isPart(Node* node) {
  return asPart(node) != nullptr;
}

// The parent comes from the scene's selected row rather than from the node, so the answer belongs
// to that place in the tree.
bool isLockBelowLock(Node* node) {
  return dynamic_cast<Lock*>(node) && currentScene &&
         dynamic_cast<Lock*>(sceneTreeParentNode(currentScene->selLine.value));
}

bool anything(Node*) {
  return true;
}

// The refresh runs even when the patch has no Quiltex model to mark.
void rebuildPatchModel(Node* node) {
  if (Quiltex* model = modelOfPatch(node)) markPatchesRederived(*model);
  refreshAfterFieldChange(false);
}

// Dereferences the patch unchecked because isPatch guards its row. The mirror parts are relinked
// once the new runs exist, and the visual aid is refreshed last.
void addCageRuns(Node* node) {
  asPatch(node)->addCageVertexRuns();
  relinkMirrorPartsOfAllModels();
  refreshSelectedVisualAid();
}

// The static_cast depends on isComposition having accepted this same node.
void fitComposition(Node* node) {
  fitWaveError(*static_cast<Composition*>(node));
}

void blendVideoMask(Node*) {
  Anim* anim = activeAnim();
  auto* video = anim ? dynamic_cast<Video*>(anim->video.value.get()) : nullptr;
  if (video && compositeAlphaMask(*anim, *video)) paintControlPanels();
}

// Wraps an edit of a whole model as a plain function on a node, the form kRows can store. A patch
// without a model is left alone, yet the key still counts as handled.
template <void (*Edit)(Quiltex&)>
void cageRunEdit(Node* node) {
  if (Quiltex* model = modelOfPatch(node)) Edit(*model);
}

void fillHairQuad(Node*) {
  fillSelectedHairQuad();
}

void toggleStrandCages(Node*) {
  // Exclusive-or flips this one bit and keeps the other mode bits, among them the animation bit
  // that inAnimation reads.
  currentScene->mode.value ^= kStrandPointsModeBit;
  refreshAfterFieldChange(false);
}


void selectStemBuild(Node* node) {
  Art* part = asPart(node);
  if (part->model) selectStemBuildOfPart(*part, part->model->selectedTriangle);
}

void growLocks(Node*) {
  generateLocksFromPatch();
}

void mergeRegions(Node*) {
  mergeSelectedRegionsCommand();
}

void toggleAnimViewUnbound(Node*) {
  cameraToggle = !cameraToggle;
}

void rebuildCageTable(Node*) {
  rebuildCageOfTargetModel();
}

// Order matters among rows with the same key and map. In animation mode Ctrl M stops at
// compositeAlphaMask whatever is selected, so the patch and hair rows below it serve the other
// modes. Ctrl F on a Composition fails isPatch and goes on to fitWaveError.
const ClassKeyRow kRows[] = {
    {'N', false, "rebuildPatches", isPatch, rebuildPatchModel},
    {'F', false, "addCageVertexRuns", isPatch, addCageRuns},
    {'F', false, "fitWaveError", isComposition, fitComposition},
    {'M', false, "compositeAlphaMask", [](Node*) { return inAnimation(); }, blendVideoMask},
    {'M', false, "deleteRunsSharedBySelectedPair", isPatchOutsideAnimation,
     cageRunEdit<mergeSelectedCageFacePair>},
    {'M', false, "fillHairQuad", isHairOutsideAnimation, fillHairQuad},
    {'5', false, "mergeRunWithNeighbours", isPatch, cageRunEdit<mergeCageFaceWithNeighbours>},
    {'6', false, "deleteSelectedRunsUnshared", isPatch, cageRunEdit<closeCageFaceRings>},
    {'L', false, "toggleStrandCages", isHairLockOrStrand, toggleStrandCages},
    {'L', false, "linkPointToCageRun", isPatch, cageRunEdit<linkSelectedPointToSelectedFace>},
    {'L', false, "selectStemBuildOfPart", isPart, selectStemBuild},
    {'U', false, "generateLocksFromPatch", isPatch, growLocks},
    {'I', true, "mergeSelectedRegions", isLockBelowLock, mergeRegions},
    {'C', true, "toggleAnimViewUnbound", anything, toggleAnimViewUnbound},
    {'G', true, "rebuildCageVertexTable", anything, rebuildCageTable},
};

const ClassKeyRow* fittingRow(int key, bool alt, Node* node) {
  for (const ClassKeyRow& row : kRows)
    if (row.key == key && row.alt == alt && row.fits(node)) return &row;
  return nullptr;
}

}  // namespace

const char* classKeyOperation(int key, bool alt) {
  const ClassKeyRow* row = fittingRow(key, alt, selectedNodeIfAny());
  return row ? row->name : nullptr;
}

// The selection is read once, so the node that was tested is the node acted on. True means a row
// was found and called, even if its action then had nothing to do.
bool runClassKey(int key, bool alt) {
  Node* node = selectedNodeIfAny();
  const ClassKeyRow* row = fittingRow(key, alt, node);
  if (!row) return false;
  row->run(node);
  return true;
}

void rebuildSelectedPatchModel() {
  runClassKey('N', false);
}

void keyCommandCtrlF() {
  runClassKey('F', false);
}

void keyCommandCtrlM() {
  runClassKey('M', false);
}

void keyCommandCtrl5() {
  runClassKey('5', false);
}

void keyCommandCtrl6() {
  runClassKey('6', false);
}

void keyCommandCtrlL() {
  runClassKey('L', false);
}

void keyCommandCtrlU() {
  runClassKey('U', false);
}

void mergeLockWithParent() {
  runClassKey('I', true);
}

void toggleViewpointCameraMode() {
  runClassKey('C', true);
}

