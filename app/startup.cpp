#include "app/startup.h"

#include <memory>

#include "app/chosen_files.h"
#include "app/cursors.h"
#include "app/data_folders.h"
#include "app/editor_commands.h"
#include "app/editor_hooks.h"
#include "app/error_log.h"
#include "app/file_commands.h"
#include "app/global_objects.h"
#include "app/context_menus.h"
#include "app/main_loop.h"
#include "app/main_window_proc.h"
#include "app/node_classes.h"
#include "app/open_file.h"
#include "app/recovery.h"
#include "app/setup_file.h"
#include "app/tablet_input.h"
#include "app/tool_bars.h"
#include "app/touch_input.h"
#include "app/view_3d_window.h"
#include "app/window_title.h"
#include "builds/hair.h"
#include "commands/anim_control_panel.h"
#include "commands/selection_state.h"
#include "commands/undo_redo.h"
#include "core/debug_log.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "media/live_midi.h"
#include "media/screen_recorder.h"
#include "media/tone_player.h"
#include "model/art.h"
#include "model/patch_edge_match.h"
#include "modelling/poly_edit.h"
#include "nodes/grid.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "nodes/proto_declare.h"
#include "nodes/sample_pose.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "sceneio/read_node.h"
#include "ui/control_panel.h"
#include "ui/input_state.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_menu.h"
#include "ui/scene_tree_panel.h"
#include "ui/scene_tree_refresh.h"
#include "ui/tool_bar.h"
#include "ui/window.h"
#include "ui/window_layout.h"
#include "ui/window_stack.h"
#include "view/clue_nodes.h"
#include "view/control_line_deletion.h"
#include "view/control_point_selection.h"
#include "view/pointer_state.h"

namespace {

constexpr float kViewUnitsOfHeight = 6.0f;

// What start-up makes once and shut-down lets go of: the main window that g_mainWindow points at, the
// demo's control panel and the file named on the command line. Not reset with the editor state, which
// would destroy the window under g_mainWindow.
struct StartUpWiring {
  std::unique_ptr<MainWindow> mainWindow;
  Ptr<ControlPanel> demoControlPanel;
  String commandLine;
};
StartUpWiring g_startUpWiring;

std::unique_ptr<MainWindow>& mainWindowOwner() {
  return g_startUpWiring.mainWindow;
}

Ptr<ControlPanel>& demoControlPanel() {
  return g_startUpWiring.demoControlPanel;
}

void step(const StartUpOptions& options, const char* name) {
  if (options.stepSpy) options.stepSpy(name);
}

void sizeWindow(Window& window, int width, int height) {
  if (window.width != width || window.height != height) window.resize(width, height);
}

void startUpCore(const StartUpOptions& options) {
  step(options, "view rotation");
  if (currentScene) currentScene->viewOrientation = kStartViewRotation;
  step(options, "data folders");
  createDataFolders();
  screenRecorder().screenshotFolder = g_dataFolders.screenshot;
  step(options, "debug log");
  logRunStart();
  step(options, "key maps");
  installShortcutKeys();
  step(options, "setup file");
  loadSetupFile();
  step(options, "3D view size");
  const Vec2<float> size = settingsNode ? settingsNode->win3dSize.value : Vec2<float>{1280, 720};
  sizeView3DWindow(static_cast<int>(size.x), static_cast<int>(size.y));
  if (view3DWindow->height > 0)
    viewUnitsPerPixel = kViewUnitsOfHeight / static_cast<float>(view3DWindow->height);
  step(options, "gizmo scene");
  setHandleUnitFromWindowHeight(size.y);
  buildGizmoScene();
  buildNudgeBuild();
  step(options, "new scene");
  startNewScene();
  step(options, "recovery lock");
  openRecoverySession(false);
  step(options, "window stack");
  g_windowStack.insert(0, Ptr<Window>(view3DWindow.get()));
  view3DWindow->shown = true;
}

void startUpWindow(const StartUpOptions& options) {
  step(options, "main window");
  createMainWindow();
  step(options, "multitouch");
  startMultitouch();
  step(options, "3D view to client size");
  if (g_mainWindow) sizeView3DWindow(g_mainWindow->clientWidth(), g_mainWindow->clientHeight());
  step(options, "tool bars");
  buildToolBars();
  step(options, "scene tree window");
  sceneTreeWindow = new SceneTree();
  demoControlPanel() = new ControlPanel();
  placeSceneTreeFromSettings();
}

void startUpScreen(const StartUpOptions& options) {
  step(options, "device resources");
  appendDebugLog("InitRender SUCCEEDED");
  step(options, "show window");
  if (options.showWindow) g_mainWindow->show();
  step(options, "cursors");
  loadCursorTable();
  step(options, "scene tree and title");
  rebuildSceneTreeList();
  showWindowTitle();
  bindFirstViewpoint();
  if (auto* grid = dynamic_cast<Grid*>(currentScene->grid.value.get())) grid->rebuildLines();
  step(options, "raise tool bars");
  showWindowOnTop(mainToolBar.get());
  showWindowOnTop(g_modeToolBar.get());
  step(options, "scene tree place");
  sizeWindow(*sceneTreeWindow, 330, 660);
  sceneTreeWindow->x = view3DWindow->width - 330;
  sceneTreeWindow->y = 0;
  step(options, "window layout");
  restoreWindowLayout(currentScene.get());
  step(options, "place tool bars");
  placeToolBars(view3DWindow->height);
  bringWindowToFront(mainToolBar.get());
  bringWindowToFront(g_modeToolBar.get());
  step(options, "clock");
  g_clock = millisecondClock() * 0.001;
  sceneTreeWindow->paint();
}

String& startUpCommandLine() {
  return g_startUpWiring.commandLine;
}

void openStartUpFile();

// Backups left by an earlier run are offered first; the answer to that question goes on with the
// start-up file unless a backup is opened.
void openFirstScene(const StartUpOptions& options) {
  step(options, "first scene");
  g_openStartUpFile = openStartUpFile;
  if (offerRecovery()) return;
  openStartUpFile();
}

// Every reference the editor keeps into the open scene, then the scene itself. The lists are
// emptied with their storage, as an emptied list keeps its old elements alive. Parts and effects
// unlist themselves from registries that are statics too; released at exit, after those registries,
// they would touch freed memory.
void releaseOpenScene() {
  sceneTreeRows.releaseStorage();
  visibleSceneTreeRows.releaseStorage();
  selectedObjects.releaseStorage();
  selectedControlPoints.releaseStorage();
  forgetSelectionsOfReplacedScene();
  for (Ptr<Node>* held : {&editedArt, &editedBuild, &dragTarget, &copiedPart, &g_selectedNodeRef, &g_menuSlotNode,
                          &g_partClue->model, &g_partClue->fuseSurface, &g_partCageClue->model})
    held->release();
  forgetFieldMenuNode();
  copiedArt.release();
  if (nodeControlPanel) nodeControlPanel->layoutNode(nullptr);
  nodeControlPanel.release();
  g_rebuiltNodes.releaseStorage();
  releaseCompiledWords(scriptFunctions);
  releaseCompiledWords(scriptMemberFunctions);
  scriptFunctions.releaseStorage();
  scriptMemberFunctions.releaseStorage();
  scriptVariables.releaseStorage();
  viewpointList.releaseStorage();
  g_protoDeclares.releaseStorage();
  g_poseClipboard.clear();
  g_timelineKeySelection = {};
  resetReaderState();
  resetHairEditing();
  lineDeletion = LineDeletion();
  mergePick.end();
  currentScene.release();
}

// What an open that threw half-way may have left (a scene, its scripts, the reader's state, rows and
// references into it) goes, and an empty scene takes its place, as at start-up.
void startOverWithEmptyScene() {
  releaseOpenScene();
  startNewScene();
  closeRecoverySession();
  openRecoverySession(false);
  refreshSceneTreeAndTitle();
  showWindowTitle();
  bindFirstViewpoint();
}

// The file named on the command line, or else the recent-files panel. A file that throws while it
// opens is reported and leaves an empty scene, as one the reader refuses does; the run goes on.
void openStartUpFile() {
  const String path = startUpCommandLine();
  bool named = false;
  const String what = String("opening ") + path;
  if (runGuarded(what.text(), [&] { named = openCommandLineFile(path); })) {
    if (!named) showRecentFilesPanel();
    return;
  }
  startOverWithEmptyScene();
}

}  // namespace

bool createMainWindow() {
  WindowOptions window;
  window.title = formatWindowTitle().text();
  const Vec2<float> position = settingsNode ? settingsNode->win3dPos.value : Vec2<float>{0, 0};
  window.x = static_cast<int>(position.x);
  window.y = static_cast<int>(position.y);
  window.clientWidth = std::max(view3DWindow->width, 100);
  window.clientHeight = std::max(view3DWindow->height, 100);
  window.visible = false;
  mainWindowOwner() = MainWindow::create(window);
  g_mainWindow = mainWindowOwner().get();
  if (!g_mainWindow) {
    appendDebugLog(String("no main window: ") + MainWindow::error().c_str());
    return false;
  }
  g_mainWindow->setMinimumClientSize(100, 100);
  setMessageOwner(g_mainWindow);
  openTablet();
  g_mainWindowCreated = true;
  return true;
}

String commandLinePath(const String& commandLine) {
  if (commandLine.length() == 0) return commandLine;
  String path = commandLine;
  if (commandLine.text()[0] == '"') path = commandLine.substring(1, unsigned(commandLine.length() - 2));
  if (path.length() == 0 || path.text()[0] == '/') return path;
  return String(workingFolder().c_str()) + path;
}

bool openCommandLineFile(const String& path) {
  if (path.length() == 0) return false;
  openFileByPath(path);
  return true;
}

void placeSceneTreeFromSettings() {
  SceneTree& tree = *sceneTreeWindow;
  g_shellRun.sceneTreeVisibleRows = (tree.height - kSceneTreeTitleHeight) / kSceneTreeRowHeight;
  const Vec2<float> size = settingsNode ? settingsNode->sceneTreeSize.value : Vec2<float>{300, 480};
  sizeWindow(tree, static_cast<int>(size.x), static_cast<int>(size.y));
  if (tree.width < 10) sizeWindow(tree, 350, tree.height);
  if (tree.height < 10) sizeWindow(tree, tree.width, 400);
  const Vec2<float> place = settingsNode ? settingsNode->sceneTreePos.value : Vec2<float>{500, 25};
  tree.x = static_cast<int>(place.x);
  tree.y = static_cast<int>(place.y);
}

bool startUp(const StartUpOptions& options) {
  g_shellRun.quitRequested = false;
  // Before the setup file moves the working folder to the last file's.
  startUpCommandLine() = commandLinePath(options.commandLine);
  startUpCore(options);
  startUpWindow(options);
  step(options, "device");
  const bool deviceMade = options.initRender ? options.initRender() : InitRender();
  if (!deviceMade || !g_mainWindow) {
    shutDown();
    return false;
  }
  startUpScreen(options);
  openFirstScene(options);
  return true;
}

// In this order: the recovery files, the renderer, the windows (they show nodes), the MIDI ports and
// the live formants, the open scene with every reference into it, the global objects (the view's tool
// nodes, then the commands' option and dialog nodes), the main window and the log. Nothing that holds a node is left for the statics'
// destruction at exit.
void shutDown() {
  // A run that ends with unsaved changes (a failed start never has any) keeps its snapshots for the
  // next start to offer.
  if (!sceneHasUnsavedChanges()) closeRecoverySession();
  shutdownRenderer();
  setOpenMenu(nullptr);
  closeAllWindows();
  releaseToolBars();
  releaseAnimControlPanel();
  releaseLiveMidi();
  releaseVideoPlayback();
  sceneTreeWindow = Ptr<SceneTree>();
  demoControlPanel() = Ptr<ControlPanel>();
  // The hovered and held buttons listed as live belonged to the windows and bars just closed.
  liveCallBacks.releaseStorage();
  releaseOpenScene();
  releaseScratchParts();
  releaseGlobalObjects();
  releaseGizmoScene();
  closeTablet();
  releaseCursorTable();
  g_mainWindowCreated = false;
  g_mainWindow = nullptr;
  setMessageOwner(nullptr);
  mainWindowOwner().reset();
  logRunEnd();
}

int runProgram(const StartUpOptions& options) {
  bool startUpBegun = false;
  try {
    installEditorHooks();
    registerNodeTypes();
    registerProgramNodeClasses();
    createGlobalObjects();
    locateDataFolders();
    startUpBegun = true;
    if (startUp(options)) {
      runMainLoop();
      shutDown();
    }
    return 0;
  } catch (...) {
    logCurrentError();
  }
  // What the run holds (the window, the renderer, the MIDI ports, the open scene) is let go in order
  // as after a close: left to the statics' destruction at exit, it can keep the process from ending.
  if (startUpBegun) {
    try {
      shutDown();
    } catch (...) {
      logCurrentError();
    }
  }
  return 1;
}
