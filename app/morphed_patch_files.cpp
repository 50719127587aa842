/*
 * Both commands and both dialog actions find their patch from the selection of the moment. A
 * command checks it before opening the dialog, and the action looks it up again once a file is
 * chosen, so a selection changed in between decides which patch is written or replaced. Import
 * then passes the file's text into the patch, keys the morph, and marks and refreshes the scene.
 */
#include "app/morphed_patch_files.h"

#include "anim/morph_capture.h"
#include "app/chosen_files.h"
#include "app/data_folders.h"
#include "app/file_commands.h"
#include "app/import_actions.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/multi_user_joined.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "sceneio/import_shape.h"
#include "sceneio/single_shape_export.h"
#include "ui/file_dialog.h"
#include "ui/file_kinds.h"
#include "ui/message_window.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_refresh.h"
#include "ui/text_cell_commands.h"

namespace {

// Node and index must both match, since the same index in another patch is a different point.
bool allottedTo(const Art& part, const ControlPoint& point) {
  for (const ControlPoint& own : part.allottedPoints)
    if (own.node == point.node && own.index == point.index) return true;
  return false;
}

// The selected part's morphed patch; a message and null when the selection does not give one.
NurbsPatch* selectedMorphedPatch() {
  Art* part = asPart(selectedNodeIfAny());
  if (!part) {
    showMessage(messageIconExclamation, String("A Part node must be selected for this command"));
    return nullptr;
  }
  // Null also covers an allotted point whose node is not a NurbsPatch, so that case gets the same
  // message.
  NurbsPatch* patch = morphedPatchOf(*part);
  if (!patch)
    showMessage(messageIconExclamation, String("A control point of the Part must be selected for this command"));
  return patch;
}

// The dialog starts at the selected node's name in the current folder.
void openPatchDialog(const char* caption, const char* button, FileChosenAction action) {
  Node* selected = selectedNodeIfAny();
  const String name = selected ? selected->name : String();
  // The name is appended directly, so the folder must end in its separator: "models/" and a node
  // "Arm" give "models/Arm.wrl".
  const String start = name.length() > 0 ? g_currentFolder + name + ".wrl" : g_currentFolder;
  openFileDialog(caption, button, action, vrmlFileKind, sortDialogsByDate(), "*.*", start, g_currentFolder);
}

bool writeMorphedPatch(const String& path) {
  NurbsPatch* patch = selectedMorphedPatch();
  if (!patch) return false;
  if (exportPatchAsNurbsSurface(*patch, path)) return true;
  showMessage(messageIconExclamation, path + " could not be written");
  return false;
}

// The imported places of the selected points become their morph at the slider of the shown
// animation, so that playing it again shows the imported patch.
void keyImportedMorph(NurbsPatch& patch) {
  // Without a shown animation, or when the parts do not pose the model's points, nothing is keyed
  // and the import still goes through.
  Anim* anim = activeAnim();
  auto* model = dynamic_cast<Quiltex*>(patch.model);
  if (anim && model && model->animCPActive) computeMorphPartMatrices(*anim, *model);
}

}  // namespace

NurbsPatch* morphedPatchOf(Art& part) {
  // Selection order decides: the first allotted point ends the search, even when its node is no
  // patch.
  for (const ControlPoint& point : selectedControlPoints)
    if (allottedTo(part, point)) return dynamic_cast<NurbsPatch*>(point.node);
  return nullptr;
}

void exportMorphedPatchCommand() {
  // The selection check comes last because it shows a message; the other two refusals stay silent.
  if (g_multiUserJoined || findOpenFileDialog() || !selectedMorphedPatch()) return;
  openPatchDialog("Save Patch As", "save", saveChosenMorphedPatch);
}

void importMorphedPatchCommand() {
  if (g_multiUserJoined || findOpenFileDialog() || !selectedMorphedPatch()) return;
  openPatchDialog("Open Patch", "open", openChosenMorphedPatch);
}

void saveChosenMorphedPatch(const String& name) {
  saveChosenFileWith(name, ensureWrlExtension, writeMorphedPatch);
}

void openChosenMorphedPatch(const String& chosen) {
  String path, text;
  if (!readChosenShapeText(chosen, path, text)) return;
  NurbsPatch* patch = selectedMorphedPatch();
  // A failed lookup or import returns here, before anything is keyed or marked as modified.
  if (!patch || !importNurbsSurfaceIntoPatch(*patch, text, path)) return;
  keyImportedMorph(*patch);
  if (auto* model = dynamic_cast<Quiltex*>(patch->model)) markModelChanged(*model);
  refreshAfterFieldChange(true);
  markModified();
  refreshSceneTreeAndTitle();
}
