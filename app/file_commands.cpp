/*
 * Carries out the file commands and the question that precedes dropping an unsaved scene. The
 * question's answers are plain functions without arguments, so whatever must survive until the
 * user answers is kept in globals: the continuation in g_afterSaveCallback, or the index in
 * g_pendingRecentIndex for a recent file. These must be set before the question is shown. When
 * there is nothing to ask about, the command's work runs at once. g_needsSaveAs decides whether a
 * save writes to the current path or goes to the save-as dialog.
 */
#include "app/file_commands.h"

#include "app/chosen_files.h"
#include "app/current_file.h"
#include "app/data_folders.h"
#include "app/main_window_proc.h"
#include "app/model_files.h"
#include "app/recent_files.h"
#include "app/recovery.h"
#include "app/setup_file.h"
#include "app/window_title.h"
#include "commands/selection_state.h"
#include "core/modified.h"
#include "core/multi_user_joined.h"
#include "core/selection.h"
#include "model/art.h"
#include "nodes/settings.h"
#include "nurbs/nurbs_patch.h"
#include "ui/file_dialog.h"
#include "ui/message_window.h"
#include "ui/question_window.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/scene_tree_refresh.h"
#include "ui/tool_bar.h"
#include "ui/window_stack.h"

bool sortDialogsByDate() {
  return settingsNode && settingsNode->sortByDate.value;
}

namespace {

void doNothing() {}

// True also while joined to a multi-user world, even if the scene has changes.
bool nothingToAskAbout() {
  return g_multiUserJoined || !sceneHasUnsavedChanges();
}

void openSaveAsDialog() {
  openFileDialog("Save Quiltex3d File As", "save", saveChosenModelFile, modelFileKind, sortDialogsByDate(),
                 "*.*", g_currentFilePath, g_currentFolder);
}

// Answers an empty string when there are no settings or the index is outside the list;
// openPendingRecentFile then opens nothing.
String recentFile(int index) {
  if (!settingsNode || index < 0 || index >= settingsNode->file.value.count) return String();
  return settingsNode->file.value.data[index];
}

void openPendingRecentFile() {
  const String path = recentFile(g_pendingRecentIndex);
  if (path.length() > 0) openFileByExtension(false, path);
}

void openDroppedFileNow() {
  openFileByExtension(false, g_droppedFile);
}

// Ends a text edit still running in the scene tree; both functions that write to the current path
// call it before saving. Without a scene tree window there is nothing to end.
void stopSceneTreeEdit() {
  if (!sceneTreeWindow) return;
  sceneTreeWindow->textCell.active = false;
  sceneTreeWindow->textCell.endEdit();
}

// The question before a command that drops the scene; the continuation runs after it.
void askThenContinue(Continuation continuation) {
  // Stored first, because saveThenContinue and closeThenContinue read it from the global when
  // their button is pressed.
  g_afterSaveCallback = continuation;
  askSaveBeforeClosing(saveThenContinue, closeThenContinue, closeQuestion);
}

}  // namespace

bool saveCurrentFile() {
  stopSceneTreeEdit();
  // A failed save leaves before the title and the recovery snapshot are touched, so neither marks
  // the scene as saved.
  if (!saveModelFile(g_currentFilePath)) return false;
  setTitleSaved();
  saveRecoverySnapshot(true);
  return true;
}

void saveCommand() {
  // Falls through to save as in two cases: the scene needs a file name, or writing to the current
  // path failed.
  if (!g_needsSaveAs && saveCurrentFile()) return;
  saveAsCommand();
}

void saveAsCommand() {
  // Clears a continuation left by an earlier command, for instance one whose question was
  // cancelled, so that it does not run after this save.
  g_afterSaveCallback = doNothing;
  if (findOpenFileDialog() || g_multiUserJoined) return;
  openSaveAsDialog();
}

void saveAsThen(Continuation continuation) {
  g_afterSaveCallback = continuation;
  if (findOpenFileDialog() || g_multiUserJoined) return;
  openSaveAsDialog();
}

namespace {

void openModelFileDialog() {
  if (findOpenFileDialog()) return;
  // The dialog starts at the most recent file, or at the current file when the list is empty.
  const String first = recentFile(0);
  openFileDialog("Open Quiltex3d File", "open", openChosenModelFile, modelFileKind, sortDialogsByDate(),
                 "*.*", first.length() > 0 ? first : g_currentFilePath, g_currentFolder);
}

}  // namespace

// The file chosen in the dialog replaces the scene, so the question comes before the dialog.
void openModelFileCommand() {
  clearEditState();
  if (findOpenFileDialog()) return;
  confirmCloseThen(openModelFileDialog);
}

void askSaveBeforeClosing(void (*yes)(), void (*no)(), void (*cancel)()) {
  String drive, folder, name, extension;
  splitPath(g_currentFilePath, drive, folder, name, extension);
  showQuestion3(String("save ") + name + extension + " before closing ?", yes, no, cancel);
}

// The yes answer. Only a successful save reaches the continuation directly; a scene that needs a
// name, or a failed write, goes to the save-as dialog with the same continuation.
void saveThenContinue() {
  if (!g_needsSaveAs) {
    stopSceneTreeEdit();
    if (saveModelFile(g_currentFilePath)) {
      setTitleSaved();
      g_backupOwnerPath = "";
      writeSetupFile();
      // The question is closed before the continuation runs, since that may replace the scene or
      // open a dialog of its own.
      closeQuestion();
      if (g_afterSaveCallback) g_afterSaveCallback();
      return;
    }
  }
  closeQuestion();
  saveAsThen(g_afterSaveCallback);
}

void closeThenContinue() {
  closeQuestion();
  if (g_afterSaveCallback) g_afterSaveCallback();
}

void confirmCloseThen(Continuation continuation) {
  if (nothingToAskAbout()) {
    continuation();
    return;
  }
  askThenContinue(continuation);
}

// The old recovery session is closed before one is opened for the new scene. Setting g_needsSaveAs
// sends the next save to the dialog instead of over the previous file.
void startNewSceneCommand() {
  newScene();
  paintToolBarToggles();
  closeRecoverySession();
  openRecoverySession(false);
  g_needsSaveAs = true;
  refreshSceneTreeAndTitle();
  setTitleSaved();
}

void newSceneCommand() {
  clearEditState();
  if (findOpenFileDialog()) return;
  if (nothingToAskAbout()) {
    startNewSceneCommand();
    return;
  }
  askThenContinue(startNewSceneCommand);
}

void openDroppedFile() {
  clearEditState();
  // A drop closes an open file dialog and carries on, whereas the new and open commands give up
  // when one is open.
  if (FileCP* dialog = findOpenFileDialog()) closeWindow(dialog);
  if (nothingToAskAbout()) {
    openDroppedFileNow();
    return;
  }
  askThenContinue(openDroppedFileNow);
}

// The index waits in a global for the answer functions. This command does not use
// g_afterSaveCallback; it passes its own yes and no answers.
void openRecentFileCommand(int index) {
  g_pendingRecentIndex = index;
  if (nothingToAskAbout()) {
    openPendingRecentFile();
    return;
  }
  askSaveBeforeClosing(saveThenOpenRecent, openRecent, closeQuestion);
}

void saveThenOpenRecent() {
  closeQuestion();
  if (!g_needsSaveAs && saveCurrentFile()) {
    openPendingRecentFile();
    return;
  }
  saveAsCommand();
}

void openRecent() {
  closeQuestion();
  openPendingRecentFile();
}

namespace {

// The dialog of a shape save, starting at the selected node's name in the current folder.
void openShapeSaveDialog(const char* caption, FileChosenAction action) {
  Node* selected = selectedNodeIfAny();
  const String name = selected ? selected->name : String();
  // The folder and name are joined as they are, so g_currentFolder must bring its own trailing
  // separator. A node named "hat" starts the dialog at "hat.wrl" in that folder; an unnamed one
  // gives no starting name.
  const String start = name.length() > 0 ? g_currentFolder + name + ".wrl" : String();
  openFileDialog(caption, "save", action, vrmlFileKind, sortDialogsByDate(), "*.*", start, g_currentFolder);
}

}  // namespace

void savePartAsCommand() {
  if (g_multiUserJoined || findOpenFileDialog()) return;
  // The cast also gives null when nothing is selected, so an empty selection gets the same message
  // as a wrong one.
  if (!dynamic_cast<Art*>(selectedNodeIfAny())) {
    showMessage(0x30, String("A Part node must be selected for this command"));
    return;
  }
  openShapeSaveDialog("Save Part As", saveChosenPart);
}

void savePatchAsCommand() {
  if (g_multiUserJoined || findOpenFileDialog()) return;
  if (!dynamic_cast<NurbsPatch*>(selectedNodeIfAny())) {
    showMessage(0x30, String("A Part node must be selected for this command"));
    return;
  }
  openShapeSaveDialog("Save Patch As", saveChosenPatch);
}

void showRecentFilesPanel() {
  if (!settingsNode || settingsNode->file.value.count == 0) return;
  M_<String> names;
  // Names keep the order of the settings' list, so name n belongs to recent file n.
  for (const String& path : settingsNode->file.value) names.append(fileNameOf(path));
  showRecentFilesNode(names);
}
