#include "app/chosen_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "anim/bvh_files.h"
#include "app/current_file.h"
#include "app/data_folders.h"
#include "app/file_commands.h"
#include "app/model_files.h"
#include "app/option_nodes.h"
#include "app/recent_files.h"
#include "app/recovery.h"
#include "app/setup_file.h"
#include "app/window_title.h"
#include "commands/edit_modes.h"
#include "commands/selection_state.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/modified.h"
#include "core/paint_modes.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "media/midi_files.h"
#include "media/sound_nodes.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "nodes/function.h"
#include "nodes/grid.h"
#include "nodes/node_lists.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "platform/file_ops.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "render/renderer.h"
#include "sceneio/load_scene.h"
#include "sceneio/single_shape_export.h"
#include "script/event_handlers.h"
#include "script/scene_scripts.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/file_dialog.h"
#include "ui/message_window.h"
#include "ui/poly_edit_selection.h"
#include "ui/question_window.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/scene_tree_refresh.h"
#include "ui/tool_bar.h"
#include "ui/window_layout.h"
#include "ui/window_stack.h"
#include "view/control_point_selection.h"

namespace {

constexpr int kMaxRecentFiles = 6;
constexpr int kBackupNames = 100;

// Appends the extension word after a "." unless the name ends with one of the accepted endings
// (each with the shortest name it counts for).
struct Ending {
  const char* text;
  int shortest;
};

template <std::size_t N>
void ensureExtension(String& name, const Ending (&endings)[N], const char* word) {
  const String upper = name.toUpper();
  for (const Ending& ending : endings)
    if (upper.length() >= ending.shortest && nameEndsWith(upper.text(), ending.text)) return;
  if (name.length() > 0 && name.text()[name.length() - 1] != '.') name += ".";
  name += word;
}

// What keeps the chosen path from being opened as a file, said after its name; empty when nothing does.
String whyNotReadable(const String& path) {
  if (!fileExists(path.text())) return " does not exist!";
  if (isFolder(path.text())) return " is a folder, not a file";
  if (!isRegularFile(path.text())) return " is not a file";
  FILE* file = std::fopen(path.text(), "rb");
  if (!file) return String(" cannot be read: ") + std::strerror(errno);
  std::fclose(file);
  return String();
}

// The folder of a path with its final "/".
String folderOfPath(const String& path) {
  String drive, folder, name, extension;
  splitPath(path, drive, folder, name, extension);
  return drive + folder;
}

String upperExtensionWithoutDot(const String& path) {
  String drive, folder, name, extension;
  splitPath(path, drive, folder, name, extension);
  String upper = extension.toUpper();
  return upper.length() > 0 && upper.text()[0] == '.' ? upper.substring(1) : upper;
}

void refreshAfterOpen() {
  forgetSelectionsOfReplacedScene();
  rebuildSceneTreeList();
  restoreCollapsedRows(currentScene.get());
  refreshSceneTreeAndTitle();
  restoreWindowLayout(currentScene.get());
}

}  // namespace

void closeFileDialog() {
  if (g_fileDialog) closeWindow(g_fileDialog.get());
}

namespace {

// The chosen path of the dialog for a typed name.
String chosenPathFor(const String& name) {
  const String path = g_fileDialog ? typedPath(name, g_fileDialog->folderPath) : name;
  if (g_fileDialog) g_fileDialog->chosenPath = path;
  return path;
}

// Whether the save may replace the file at the path: refused with a message when it exists but
// cannot be written.
bool targetWritable(const String& path) {
  if (access(path.text(), W_OK) == 0 && access(folderOfPath(path).text(), W_OK) == 0) return true;
  showMessage(messageIconExclamation, path + " cannot be written: the file or its folder is write protected");
  return false;
}

// Puts a moved file back after the write that was to replace it failed.
void restoreBackup(const String& backup, const String& path) {
  if (backup.length() == 0) return;
  if (!renameNoReplace(backup.text(), path.text()))
    appendDebugLog(String("the old file was kept as ") + backup + " and could not be moved back");
}

template <class Tool>
void bindSceneTool(FD<Ptr<Node>, Single>& field, Ptr<Node>& global, int typeId) {
  Node* held = field.value.get();
  if (held && held->typeId() == typeId) {
    global = held;
    return;
  }
  if (!global) return;
  field.set(global);
}

// Files written before this version keep no usable scene-tree state: the panel starts as for a new
// scene.
constexpr float kOldestTreeStateVersion = 2.09299f;

// The scene tree as a new scene shows it: nothing copied, the first part selected (the scene row
// when there is none), the text cell on it, a single selection.
void resetSceneTreeForNewScene() {
  copiedArt = nullptr;
  copiedRow = 0;
  for (int row = 0; row < sceneTreeRows.count; ++row)
    if (dynamic_cast<Art*>(sceneTreeRows.data[row].node.get())) {
      currentScene->selLine.set(row);
      break;
    }
  multiSelectCount = 1;
  multiSelectRows = 1;
  clampSceneTreeScroll();
  showSelectedNodeInPanel();
  refreshPolyEditSelection();
  if (sceneTreeWindow) placeTextCellOnSelection(*sceneTreeWindow);
}

}  // namespace

void ensureWrlExtension(String& name) {
  static constexpr Ending endings[] = {{".WRL", 4}, {".WRZ", 4}, {".WRL.GZ", 7}};
  ensureExtension(name, endings, "wrl");
}

void ensureQltxExtension(String& name) {
  static constexpr Ending endings[] = {{".QLTX", 5}};
  ensureExtension(name, endings, "qltx");
}

void ensureBvhExtension(String& name) {
  static constexpr Ending endings[] = {{".BVH", 0}};
  ensureExtension(name, endings, "bvh");
}

void ensurePngExtension(String& name) {
  static constexpr Ending endings[] = {{".PNG", 0}};
  ensureExtension(name, endings, "png");
}

void ensureWavExtension(String& name) {
  static constexpr Ending endings[] = {{".WAV", 0}};
  ensureExtension(name, endings, "wav");
}

void ensureOpenableExtension(String& name) {
  static constexpr Ending endings[] = {{".WRL", 4},    {".WRZ", 4},    {".OBJ", 4},  {".BVH", 4},
                                       {".MID", 4},    {".QLTX", 5},   {".X3DV", 5}, {".X3DVZ", 6},
                                       {".WRL.GZ", 7}, {".X3DV.GZ", 8}};
  ensureExtension(name, endings, "qltx");
}

bool chosenFileExists(const String& name) {
  const String why = whyNotReadable(chosenPathFor(name));
  if (why.length() == 0) return true;
  showMessage(messageIconExclamation, name + why);
  return false;
}

void addRecentFile(const String& path) {
  g_currentFilePath = path;
  currentFileName = path;
  if (!settingsNode) return;
  M_<String>& recent = settingsNode->file.value;
  recent.insert(0, path);
  for (int i = 1; i < recent.count; ++i)
    if (recent.data[i] == path) {
      recent.erase(i);
      break;
    }
  if (recent.count > kMaxRecentFiles) recent.resize(kMaxRecentFiles);
  closeRecentFilesPanel();
}

namespace {

// What the opening ran itself (the stored edit mode entered, the initialize functions) belongs to
// the scene as read, which is the snapshot just taken: undo has nothing before it, and the first
// edit takes the next number.
void takeOpenedSceneAsSnapshot(int snapshot) {
  g_changeCount = snapshot;
  g_changedSinceSnapshot = false;
}

// Takes the new scene in place of the open one as an unsaved scene of the program (saving asks for
// a name); the recovery files start again from it.
void takeSceneAsUnsaved(const Ptr<Scene>& scene) {
  scene->wOpen.value.resize(0);
  scene->wPos.value.resize(0);
  scene->wSize.value.resize(0);
  clearPaletteFaceFlags();
  currentScene = scene;
  scene->selLine.set(0);
  updateSceneAfterLoad(*scene);
  compileSceneScriptFunctions();
  refreshAfterOpen();
  closeRecoverySession();
  g_changedSinceSnapshot = false;
  g_savedChangeCount = g_changeCount;
  openRecoverySession(true);
  const int opened = g_changeCount;
  g_backupOwnerPath = "";
  g_needsSaveAs = true;
  removeButtonsFromLiveCallBacks();
  restoreSceneTools();
  takeOpenedSceneAsSnapshot(opened);
  showWindowTitle();
  paintControlPanels();
}

void forgetOpenSceneScripts() {
  forgetSceneProtoTypes();
  releaseCompiledWords(scriptFunctions);
  releaseCompiledWords(scriptMemberFunctions);
  resizeScriptFunctionList(0);
  resizeScriptMemberFunctionList(0);
  resizeScriptVariableList(0);
}

// A BVH file opened as a new scene of its skeleton, bones and animation.
bool openBvhFile(const String& path) {
  String error;
  Ptr<Scene> scene = readBvhFile(path, error);
  if (!scene) {
    showMessage(messageIconExclamation, path + " was not opened: " + error);
    return false;
  }
  forgetOpenSceneScripts();
  listBvhOnFrame(*scene);
  takeSceneAsUnsaved(scene);
  return true;
}

// A MIDI file opened as a new scene of one Composition; it becomes the current file, so the
// composition's output is written beside it.
bool openMidiFile(const String& path) {
  String error;
  Ptr<Composition> composition = readMidiFile(path, error);
  if (!composition) {
    showMessage(messageIconExclamation, path + " was not opened: " + error);
    return false;
  }
  Ptr<Scene> scene = new Scene;
  scene->children.value.append(Ptr<Node>(composition.get()));
  forgetOpenSceneScripts();
  addRecentFile(path);
  takeSceneAsUnsaved(scene);
  return true;
}

}  // namespace

namespace {

// The opened file starts unchanged, a recovered one unsaved.
void settleOpenedScene(bool isBackup, int openedSnapshot) {
  takeOpenedSceneAsSnapshot(openedSnapshot);
  g_savedChangeCount = isBackup ? -1 : g_changeCount;
  showWindowTitle();
}

}  // namespace

bool openFileByExtension(bool isBackup, const String& path) {
  const String extension = upperExtensionWithoutDot(path);
  if (extension == "BVH") return openBvhFile(path);
  if (extension == "MID") return openMidiFile(path);
  scriptFunctions.resize(0);
  String error;
  if (!loadSceneFile(path, error)) {
    showMessage(messageIconExclamation, error.length() > 0 ? error : path + " could not be read");
    return false;
  }
  if (!isBackup) g_currentFolder = folderOfPath(path);
  if (!setWorkingFolder(g_currentFolder.text()))
    appendDebugLog(String("cannot enter the folder ") + g_currentFolder);
  g_wireframe = currentScene->mode.value & kWireframeModeBit;
  refreshAfterOpen();
  if (g_versionOfLoadedFile < kOldestTreeStateVersion) resetSceneTreeForNewScene();
  // The opened scene is seen from its own first Viewpoint, not from the camera the last one left.
  bindFirstViewpoint();
  if (isBackup) {
    addRecentFile(g_backupOwnerPath);
  } else {
    addRecentFile(path);
    writeSetupFile();
  }
  closeRecoverySession();
  g_changedSinceSnapshot = false;
  g_savedChangeCount = g_changeCount;
  openRecoverySession(true);
  const int opened = g_changeCount;
  if (isBackup) {
    g_needsSaveAs = true;
  } else {
    g_backupOwnerPath = "";
    g_needsSaveAs = false;
  }
  if (extension != "QLTX") g_needsSaveAs = true;
  removeButtonsFromLiveCallBacks();
  restoreSceneTools();
  paintControlPanels();
  runInitializeFunctions();
  settleOpenedScene(isBackup, opened);
  return true;
}

void restoreSceneTools() {
  if (!currentScene) return;
  Scene& scene = *currentScene;
  bindSceneTool<Node>(scene.brush, g_setupTools.brush, int(NodeTypeId::Brush));
  bindSceneTool<Node>(scene.fill, g_setupTools.fill, int(NodeTypeId::Fill));
  Ptr<Node> grid = g_grid.get();
  bindSceneTool<Node>(scene.grid, grid, int(NodeTypeId::Grid));
  if (grid.get() != g_grid.get()) g_grid = static_cast<Grid*>(grid.get());
  bindSceneTool<Node>(scene.exportMovie, g_setupTools.exportMovie, int(NodeTypeId::ExportMovie));
  bindSceneTool<Node>(scene.exportVrmlX3d, g_setupTools.exportVrmlX3d, int(NodeTypeId::ExportVrmlX3d));
  reenterStoredEditMode();
  if (g_grid && g_device) g_grid->rebuildLines();
}

void newScene() {
  Ptr<Quiltex> model = new Quiltex;
  model->bnspe.set(true);
  model->animCP.set(true);
  model->effect.set(Ptr<Node>(new ColorEffect));
  Ptr<Part> part = new Part;
  M_<Ptr<Node>> skeleton;
  skeleton.append(Ptr<Node>(part.get()));
  model->skeleton.set(skeleton);
  model->rebuildParts();
  Scene& scene = *currentScene;
  forgetSelectionsOfReplacedScene();
  scene.children.value.resize(0);
  scene.children.value.append(Ptr<Node>(model.get()));
  rebuildSceneTreeList();
  scene.selLine.set(3);
  scene.scroll.set(0);
  takeNewSceneColours(scene);
  scene.setViewState(kHomeModeBit | kMirrorObjectModeBit | kBackfaceSelectModeBit | kBrushFollowModeBit, 1,
                     Vec3<float>{0, 0, 0}, kStartViewRotation);
  viewDetached = 0;
  g_wireframe = scene.mode.value & kWireframeModeBit;
  Ptr<Grid> grid = new Grid;
  grid->xzPlane.value = true;
  g_grid = grid;
  if (g_device) g_grid->rebuildLines();
  scene.grid.set(Ptr<Node>(g_grid.get()));
  if (g_setupTools.exportMovie) scene.exportMovie.set(g_setupTools.exportMovie);
  if (g_setupTools.exportVrmlX3d) scene.exportVrmlX3d.set(g_setupTools.exportVrmlX3d);
  if (g_setupTools.brush) scene.brush.set(g_setupTools.brush);
  if (g_setupTools.fill) scene.fill.set(g_setupTools.fill);
  g_currentFilePath = g_currentFolder + "untitled.qltx";
  currentFileName = g_currentFilePath;
  perspectiveView = false;
}

bool saveSceneAs() {
  const String path = g_fileDialog ? g_fileDialog->chosenPath : g_currentFilePath;
  const String folder = folderOfPath(path);
  writeSetupFile();
  if (!saveModelFile(path)) return false;
  g_currentFolder = folder;
  // The new run's lock names the file it belongs to, so the path is taken first.
  addRecentFile(path);
  closeRecoverySession();
  openRecoverySession(false);
  g_needsSaveAs = false;
  refreshSceneTreeAndTitle();
  if (g_backupOwnerPath.length() > 0) {
    deleteBackups();
    g_backupOwnerPath = "";
  }
  setTitleSaved();
  writeSetupFile();
  return true;
}

String backupExistingFile() {
  const String path = g_fileDialog ? g_fileDialog->chosenPath : g_currentFilePath;
  String drive, folder, name, extension;
  splitPath(path, drive, folder, name, extension);
  for (int n = 0; n < kBackupNames; ++n) {
    String candidate = drive + folder + name;
    if (n < 10) candidate += "0";
    candidate.appendInt(n);
    candidate += extension;
    if (fileExists(candidate.text()) || isFolder(candidate.text())) continue;
    if (renameNoReplace(path.text(), candidate.text())) return candidate;
    break;
  }
  showMessage(messageIconExclamation,
              path + " was not saved: the old file could not be moved to a backup name");
  return String();
}

String takeChosenPath(const String& chosen, void (*extensionRule)(String&)) {
  String name = chosen;
  extensionRule(name);
  if (!chosenFileExists(name) || !g_fileDialog) return String();
  const String path = g_fileDialog->chosenPath;
  closeFileDialog();
  return path;
}

void openChosenModelFile(const String& chosen) {
  String name = chosen;
  ensureOpenableExtension(name);
  if (!chosenFileExists(name)) return;
  if (openFileByExtension(false, g_fileDialog->chosenPath)) closeFileDialog();
}

void openChosenBackup(const String& name) {
  if (!chosenFileExists(name)) return;
  if (openFileByExtension(true, g_fileDialog->chosenPath)) closeFileDialog();
}

void saveChosenModelFile(const String& chosen) {
  String name = chosen;
  ensureQltxExtension(name);
  const String path = chosenPathFor(name);
  if (isRegularFile(path.text())) {
    if (!targetWritable(path)) return;
    showQuestion3(String("overwrite ") + name + " ?", overwriteModelFile, closeQuestion, closeQuestion);
    return;
  }
  if (!saveSceneAs()) return;
  closeFileDialog();
  if (g_afterSaveCallback) g_afterSaveCallback();
}

void overwriteModelFile() {
  closeQuestion();
  const String path = g_fileDialog ? g_fileDialog->chosenPath : g_currentFilePath;
  const String backup = backupExistingFile();
  if (backup.length() == 0) return;
  if (!saveSceneAs()) {
    restoreBackup(backup, path);
    return;
  }
  closeFileDialog();
  if (g_afterSaveCallback) g_afterSaveCallback();
}

namespace {

// The yes answer of the overwrite question: the old file moves to a numbered backup, which moves
// back when the write fails.
void writeReplacing() {
  closeQuestion();
  const String path = g_fileDialog ? g_fileDialog->chosenPath : String();
  const String backup = backupExistingFile();
  if (backup.length() == 0 || !g_shellFiles.pendingWriter) return;
  if (!g_shellFiles.pendingWriter(path)) {
    restoreBackup(backup, path);
    return;
  }
  closeFileDialog();
}

// The selected node of the class written to the path by the export.
template <class T, bool (*Export)(T&, const String&)>
bool writeSelected(const String& path) {
  auto* node = dynamic_cast<T*>(selectedNodeIfAny());
  if (!node) {
    showMessage(messageIconExclamation, String("A Part node must be selected for this command"));
    return false;
  }
  if (Export(*node, path)) return true;
  showMessage(messageIconExclamation, path + " could not be written");
  return false;
}

}  // namespace

void saveChosenFileWith(const String& chosen, void (*extensionRule)(String&), ChosenFileWriter write) {
  g_shellFiles.pendingWriter = write;
  String name = chosen;
  extensionRule(name);
  const String path = chosenPathFor(name);
  if (isRegularFile(path.text())) {
    if (!targetWritable(path)) return;
    showQuestion3(String("overwrite ") + name + " ?", writeReplacing, closeQuestion, closeQuestion);
    return;
  }
  if (write(path)) closeFileDialog();
}

void saveChosenPart(const String& name) {
  saveChosenFileWith(name, ensureWrlExtension, writeSelected<Art, exportPartAsVrml>);
}

void saveChosenPatch(const String& name) {
  saveChosenFileWith(name, ensureWrlExtension, writeSelected<NurbsPatch, exportPatchAsNurbsSurface>);
}
