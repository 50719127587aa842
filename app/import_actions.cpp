/*
 * The commands open the file dialog with a caption, a file filter and an action; the import itself
 * happens later, when the dialog runs that action with the chosen name. The action turns the name
 * into a path and stops when the path is empty. The scene imports then call importSceneFile or
 * importSceneFileAtSelection with a merge mode. An action receives the name alone, so the
 * placement and the animation mode wait in g_importChoices, which the command sets before it opens
 * the dialog. The selection that decides the target is read when the action runs, not when the
 * command does.
 */
#include "app/import_actions.h"

#include "app/chosen_files.h"
#include "app/current_file.h"
#include "app/data_folders.h"
#include "app/file_commands.h"
#include "builds/group_build.h"
#include "commands/skinned_avatar_import.h"
#include "core/editor_state.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/morpher.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "sceneio/file_text.h"
#include "sceneio/import_scene.h"
#include "sceneio/import_shape.h"
#include "ui/file_dialog.h"
#include "ui/file_kinds.h"
#include "ui/message_window.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "ui/window_stack.h"

namespace {

// What the selection-placed imports and the group import pass on: the placement code (3, 2 or 4)
// and the animation mode (1, or 4 for aligned animations).
struct ImportChoices {
  // Written by the three ...At commands and read by the three ...AtSelection actions, which hand
  // it on unchanged.
  int placement = placeInstead;
  // Read by importAnimationIntoGroup alone. importAnimationAtSelection passes mergeAnimations
  // itself, so a value left here by the aligned import does not reach it.
  int animationMode = mergeAnimations;
};
ImportChoices g_importChoices;
EDITOR_STATE(g_importChoices)

void openImportDialog(const char* caption, FileChosenAction action, FileKindFilter kind, bool startInFolder) {
  // A dialog that is already open keeps its own caption and action; the new request is dropped.
  if (findOpenFileDialog()) return;
  openFileDialog(caption, "open", action, kind, sortDialogsByDate(), "*.*",
                 startInFolder ? g_currentFolder : String(), g_currentFolder);
}

M_<Ptr<Node>>& sceneChildren() {
  return currentScene->children.value;
}

// The build list mode 2 adds to: the selected model's, a selected GroupBuild's, else the target
// model's; none without a model.
M_<Ptr<Node>>* selectedBuildList() {
  // The order matters: a selected model or GroupBuild gives its own list, and
  // selectedTargetModel() is asked only when the selection is neither. The result points into the
  // node's field, so it must not outlive that node.
  Node* selected = selectedNodeIfAny();
  if (auto* model = dynamic_cast<Quiltex*>(selected)) return &model->build.value;
  if (auto* group = dynamic_cast<GroupBuild*>(selected)) return &group->build.value;
  Quiltex* target = selectedTargetModel();
  return target ? &target->build.value : nullptr;
}

}  // namespace

void importAllNodesCommand() {
  openImportDialog("Import All Nodes", importAllNodes, modelFileKind, false);
}

void importBuildNodesCommand() {
  openImportDialog("Import Build Nodes", importBuildNodes, modelFileKind, false);
}

void importAnimNodesCommand() {
  // Set even for the plain mode, because the aligned import leaves its own value in the shared
  // choices.
  g_importChoices.animationMode = mergeAnimations;
  openImportDialog("Import Animation Nodes & Script", importAnimationIntoGroup, modelFileKind, true);
}

void importAnimNodesRecalcCommand() {
  g_importChoices.animationMode = mergeAlignedAnimations;
  openImportDialog("Import Animation Nodes & Script", importAnimationIntoGroup, modelFileKind, true);
}

void importPivotPointsCommand() {
  openImportDialog("Import Pivot Points", importPivotPoints, qltxOnlyKind, true);
}

void importPivotPointDistancesCommand() {
  openImportDialog("Import Pivot Point Distances", importPivotPointDistances, qltxOnlyKind, true);
}

void importShapeCommand() {
  // Repeated here because this command calls openFileDialog directly, to pass its own start path.
  if (findOpenFileDialog()) return;
  Node* selected = selectedNodeIfAny();
  const String name = selected ? selected->name : String();
  // The parts are joined without a separator, so g_currentFolder has to end with one: "models/"
  // and a node named "arm" give "models/arm.wrl". With no selection or an unnamed node the dialog
  // starts at the folder.
  const String start = name.length() > 0 ? g_currentFolder + name + ".wrl" : g_currentFolder;
  openFileDialog("Import Shape From File", "open", importShapeFile, vrmlFileKind, sortDialogsByDate(), "*.*",
                 start, g_currentFolder);
}

void importAllNodesAt(int placement) {
  g_importChoices.placement = placement;
  openImportDialog("Import All Nodes", importAllNodesAtSelection, modelFileKind, false);
}

void importAnimNodesAt(int placement) {
  g_importChoices.placement = placement;
  openImportDialog("Import Animation Nodes & Script", importAnimationAtSelection, modelFileKind, true);
}

void importBuildNodesAt(int placement) {
  g_importChoices.placement = placement;
  openImportDialog("Import Build Nodes", importBuildNodesAtSelection, modelFileKind, true);
}

namespace {

// Takes no arguments so that confirmCloseThen can be given it as the step to run next.
void openAvatarImportDialog() {
  openImportDialog("Import Blaxxun/Canal Avatar Studio Avatar", importAvatarFile, vrmlFileKind, false);
}

}  // namespace

// The avatar replaces the scene, so the question comes before the dialog.
void importAvatarCommand() {
  // openImportDialog makes this check too, but by then the user would have been asked about
  // closing the scene, only to get no dialog.
  if (findOpenFileDialog()) return;
  confirmCloseThen(openAvatarImportDialog);
}

void importAvatarFile(const String& chosen) {
  const String path = takeChosenPath(chosen, ensureOpenableExtension);
  // The rebuild works on the scene just opened, so it must not run when the open fails.
  if (path.length() && openFileByExtension(false, path)) rebuildModelFromSkinnedScene();
}

void importAllNodes(const String& chosen) {
  const String path = takeChosenPath(chosen, ensureOpenableExtension);
  if (path.length()) importSceneFile(path, sceneChildren(), nullptr, mergeAllNodes);
}

void importBuildNodes(const String& chosen) {
  const String path = takeChosenPath(chosen, ensureQltxExtension);
  if (!path.length()) return;
  // The selection is looked up only now, after the name has been accepted, so a missing model is
  // reported after the choice and not before the dialog.
  M_<Ptr<Node>>* builds = selectedBuildList();
  if (!builds) {
    showMessage(messageIconExclamation, String("A model must be selected to import build nodes into"));
    return;
  }
  importSceneFile(path, *builds, selectedTargetModel(), mergeBuilds);
}

void importAllNodesAtSelection(const String& chosen) {
  const String path = takeChosenPath(chosen, ensureOpenableExtension);
  if (path.length()) importSceneFileAtSelection(path, g_importChoices.placement, nullptr, mergeAllNodes);
}

void importAnimationAtSelection(const String& chosen) {
  const String path = takeChosenPath(chosen, ensureOpenableExtension);
  if (path.length()) importSceneFileAtSelection(path, g_importChoices.placement, nullptr, mergeAnimations);
}

void importBuildNodesAtSelection(const String& chosen) {
  const String path = takeChosenPath(chosen, ensureQltxExtension);
  if (path.length())
    importSceneFileAtSelection(path, g_importChoices.placement, selectedTargetModel(), mergeBuilds);
}

void importAnimationIntoGroup(const String& chosen) {
  const String path = takeChosenPath(chosen, ensureOpenableExtension);
  if (!path.length()) return;
  auto* group = dynamic_cast<Progenitor*>(selectedNodeIfAny());
  // The cast gives null for no selection as well as for another kind of node. A Progenitor can
  // also have no children field, and the import below dereferences it.
  if (!group || !group->childrenField) {
    showMessage(messageIconExclamation,
                String("A grouping node must be selected to import animation nodes into"));
    return;
  }
  importSceneFile(path, group->childrenField->value, nullptr, g_importChoices.animationMode);
}

void importPivotPoints(const String& chosen) {
  const String path = takeChosenPath(chosen, ensureQltxExtension);
  if (path.length()) importSceneFile(path, sceneChildren(), nullptr, mergePivotPoints);
}

void importPivotPointDistances(const String& chosen) {
  const String path = takeChosenPath(chosen, ensureQltxExtension);
  if (path.length()) importSceneFile(path, sceneChildren(), nullptr, mergePivotDistances);
}

bool readChosenShapeText(const String& chosen, String& path, String& text) {
  path = takeChosenPath(chosen, ensureWrlExtension);
  if (!path.length()) return false;
  String error;
  // From here on path is filled in even when the result is false, so callers must go by the result
  // and not by the path.
  if (!readWholeFile(path, text, error)) {
    showMessage(messageIconExclamation, path + " could not be read: " + error);
    return false;
  }
  if (text.length()) return true;
  refreshSceneTreeAndTitle();
  return false;
}

void importShapeFile(const String& chosen) {
  String path, text;
  if (!readChosenShapeText(chosen, path, text)) return;
  Node* selected = selectedNodeIfAny();
  bool imported = false;
  if (auto* part = dynamic_cast<Art*>(selected)) {
    imported = importShapeFileIntoPart(*part, text, path);
    // A part can be without a model; then only the scene-wide markModified below records the
    // change.
    if (imported && part->model) markModelChanged(*part->model);
  } else if (auto* patch = dynamic_cast<NurbsPatch*>(selected)) {
    imported = importNurbsSurfaceIntoPatch(*patch, text, path);
  } else if (dynamic_cast<Morpher*>(selected)) {
    showMessage(messageIconExclamation,
                path + " was not imported: importing a shape into a Morpher is not supported yet");
    return;
  } else {
    showMessage(messageIconExclamation, String("A Part or Morpher node must be selected for this command"));
    return;
  }
  // A failed import leaves before the refresh and before markModified, so the scene is not marked
  // as changed for it.
  if (!imported) return;
  refreshAfterFieldChange(true);
  markModified();
  refreshSceneTreeAndTitle();
}
