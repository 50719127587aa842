/*
 * Plays a demo by running its event list one event at a time and sets the scene up for the chosen
 * section. playDemo builds the events, finds the section, loads its step and calls startDemo,
 * which checks the window sizes and raises the running flags. From then on stepDemo performs the
 * event at demoEventIndex and moves on when it reports done. Real mouse movement, the stop button
 * or the end of the list all lead to releaseSyntheticInput, which drops the running flags and the
 * held input. The list, index, clock and mouse positions are shared through g_demoRun.
 */
#include "app/demo.h"

#include "app/chosen_files.h"
#include "app/current_file.h"
#include "app/data_folders.h"
#include "app/file_commands.h"
#include "app/global_objects.h"
#include "app/option_nodes.h"
#include "app/view_3d_window.h"
#include "app/window_title.h"
#include "commands/selection_state.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/multi_user_joined.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "nodes/option_tools.h"
#include "core/version.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "render/gizmo_scene.h"
#include "render/model_mesh.h"
#include "render/renderer.h"
#include "sceneio/load_scene.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/input_state.h"
#include "ui/message_window.h"
#include "ui/panel_refresh.h"
#include "ui/question_window.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/scene_tree_refresh.h"
#include "ui/tool_bar.h"
#include "ui/window.h"
#include "view/pointer_state.h"
#include "view/tool_seams.h"
#include "view/transform_handles.h"

void DemoEventList::release() {
  // The list is emptied after the deletes, so a second release has nothing left to delete.
  for (int i = events.count - 1; i >= 0; --i) delete events.data[i];
  events.resize(0);
}

DemoEventList& DemoEventList::operator=(DemoEventList&& other) noexcept {
  // Without this test release() would delete the very events being taken over. Emptying other
  // afterwards leaves each event with one owner.
  if (this == &other) return *this;
  release();
  events = other.events;
  other.events.resize(0);
  return *this;
}

DemoRunState g_demoRun;
EDITOR_STATE(g_demoRun)
DemoHeldInput demoHeld;
EDITOR_STATE(demoHeld)
DesktopSize g_desktopSize;
EDITOR_STATE(g_desktopSize)

namespace {

constexpr float kOldestStepVersion = 2.1719f;
constexpr int kMouseSlack = 3;

void markSceneSaved() {
  setTitleSaved();
}

void deleteEvents() {
  g_demoRun.eventList.release();
}

// The index of section n (counted from 0 in list order) among the events before the last, or -1.
int sectionEvent(int n) {
  // With the events Section, click, Section, click, n = 1 gives index 2: the Section at 0 only
  // raises found to 1. A Section in the last place is not counted, since no event would follow it,
  // and an empty list gives -1.
  int found = 0;
  for (int i = 0; i + 1 < demoEvents.count; ++i) {
    if (!dynamic_cast<Section*>(demoEvents.data[i])) continue;
    if (found == n) return i;
    ++found;
  }
  return -1;
}

DemoPoint cursor() {
  return {g_mousePosition.x, g_mousePosition.y};
}

void stopAndRelease(Demo& demo) {
  g_demoRunning = false;
  g_demoPlaying = false;
  clearEditState();
  releaseSyntheticInput();
  // Set after the release, because ending a drag there rewrites the status from the held flags and
  // would wipe this text.
  demo.status.set("interupted");
  paintControlPanels();
}

void resetStepScene() {
  currentScene->children.value.resize(0);
  newScene();
  rebuildSceneTreeList();
  refreshSceneTreeAndTitle();
}

// The windows where the first step expects them: the tool bars at the left edge (the main one on
// top, the mode one at the bottom), the scene tree 330 x 660 at the right edge, the node panel
// 350 wide below the main tool bar.
void placeWindowsForFirstStep() {
  const int viewWidth = view3DWindow ? view3DWindow->width : mainClientWidth();
  const int viewHeight = view3DWindow ? view3DWindow->height : mainClientHeight();
  if (mainToolBar) mainToolBar->x = mainToolBar->y = 0;
  if (g_modeToolBar) {
    g_modeToolBar->x = 0;
    g_modeToolBar->y = viewHeight - g_modeToolBar->height;
  }
  if (sceneTreeWindow) {
    sceneTreeWindow->resize(330, 660);
    sceneTreeWindow->x = viewWidth - 330;
    sceneTreeWindow->y = 0;
    // Read after the resize, so the offset is from the new width.
    sceneTreeWindow->nodeBarX = sceneTreeWindow->width - 80;
    sceneTreeWindow->nodeBarY = 30;
  }
  if (nodeControlPanel) {
    nodeControlPanel->resize(350, nodeControlPanel->height);
    nodeControlPanel->x = 0;
    nodeControlPanel->y = 180;
  }
}

template <class T>
T* nodeAt(M_<Ptr<Node>>& nodes, int i) {
  return dynamic_cast<T*>(nodes.data[i].get());
}

// The camera, option nodes and editor state that close a step file; false when the last five nodes
// are not those.
bool applyStepTail() {
  M_<Ptr<Node>>& nodes = currentScene->children.value;
  const int n = nodes.count;
  // The tail is, in order, Viewpoint, PasteOptions, DeleteOptions, TimelineFilter and RobotSave.
  // All five are checked before anything is changed, so a false answer leaves the view and the
  // node list as they were.
  if (n < 5) return false;
  auto* view = nodeAt<Viewpoint>(nodes, n - 5);
  auto* robot = nodeAt<RobotSave>(nodes, n - 1);
  Node* paste = nodes.data[n - 4].get();
  Node* remove = nodes.data[n - 3].get();
  Node* filter = nodes.data[n - 2].get();
  if (!view || !robot || paste->typeId() != int(NodeTypeId::PasteOptions) ||
      remove->typeId() != int(NodeTypeId::DeleteOptions) ||
      filter->typeId() != int(NodeTypeId::TimelineFilter))
    return false;
  Scene& scene = *currentScene;
  perspectiveView = view->perspective.value;
  const float zoom = view->zoom.value;
  scene.viewScale = {zoom, zoom, zoom};
  scene.viewOrientation = view->orientation.value.inverse();
  // The view turns the scene, not the camera, hence the inverse orientation. The centre is the
  // rotated eye offset minus the saved position: with no rotation and a position of (1, 0,
  // g_eyeDistance) it is (-1, 0, 0).
  const Vec3<float> eye = scene.viewOrientation.rotateVector({0, 0, g_eyeDistance});
  const Vec3<float>& at = view->position.value;
  scene.viewCenter = {eye.x - at.x, eye.y - at.y, eye.z - at.z};
  scene.fieldOfView = view->fieldOfView.value;
  g_pasteOptions = paste;
  g_deleteOptions = remove;
  g_timelineFilter = filter;
  // Holds the RobotSave while the resize takes it out of the scene, as its update() is still to
  // run. The Viewpoint is not touched after this point.
  Ptr<Node> keep = robot;
  nodes.resize(n - 5);
  refreshAfterSceneReload();
  g_wireframe = scene.mode.value & kWireframeModeBit;
  restoreSceneTools();
  // Runs after the refresh because it looks up its model by scene-tree row and then sets tools of
  // its own.
  keep->update();
  return true;
}

}  // namespace

Demo* theDemo() {
  return dynamic_cast<Demo*>(globalObject(NodeTypeId::Demo));
}

String demoFolder() {
  return g_dataFolders.data + "For Robot Demos Only/";
}

// ---- the node's buttons

void Demo::playPressed(const bool&) {
  play.value = false;
  removeDownButtonsFromLiveCallBacks();
  g_needsSaveAs = true;
  // A press during a run does not restart the demo.
  if (g_demoRunning) return;
  // Playing replaces the scene: it starts once the press has finished with the button.
  runAfterPress([] { confirmCloseThen(playDemo); });
}

void Demo::stopPressed(const bool&) {
  stop.value = false;
  if (!g_demoRunning) return;
  stopAndRelease(*this);
}

void Demo::jumpToStep(const int& step) {
  const int previous = operation.value;
  clearEditState();
  markSceneSaved();
  suppressModifiedMark = true;
  if (!g_demoRunning) {
    deleteEvents();
    if (buildEvents) buildEvents(demoEvents);
    // The section is looked up first, so a number without one never loads a step. operation.value
    // takes the new number only once the step has loaded; on failure, or while a demo runs, the
    // previous step is loaded again instead.
    const int event = sectionEvent(step);
    if (event >= 0 && loadDemoStep(step)) {
      operation.value = step;
      demoEventIndex = event;
      // The cast holds because sectionEvent returns only indices of Section events.
      name = static_cast<Section*>(demoEvents.data[event])->name;
      status.set("");
      paintControlPanels();
      return;
    }
  }
  loadDemoStep(previous);
}

void RobotSave::update() {
  if (g_transformCP) g_transformCP->clearPickingFlags();
  clearControlPointSelection();
  // Bit 0 of mode is the accumulate toggle and bit 1 hides the polygons, so 3 means both. The
  // toggles come before the points because switching accumulate off clears the selection, which
  // would lose points applied earlier.
  const bool accumulate = (mode.value & 0x1) != 0;
  if (accumulate != accumulateSelection) {
    accumulateSelection = accumulate;
    if (!accumulate) clearControlPointSelection();
    paintToolBarToggles();
  }
  const bool hidePolys = (mode.value & 0x2) != 0;
  if (hidePolys != g_hidePolysInHiddenPatches) {
    g_hidePolysInHiddenPatches = hidePolys;
    markAllModelsChanged();
    paintToolBarToggles();
  }
  if (pointList.value.count > 0) {
    selectSavedPoints();
    if (auto* tool = dynamic_cast<TransformCP*>(transformCP.value.get())) {
      g_transformCP = tool;
      tool->resetLeverAngle();
      placeTransformCPHandles();
    }
    refreshSelectedVisualAid();
  }
  if (auto* lever = dynamic_cast<AnimLever*>(animLever.value.get())) {
    g_animLever = lever;
    resetAnimLever();
    placeAnimationModeHandles();
    refreshSelectedVisualAid();
  }
}

bool RobotSave::selectSavedPoints() {
  Quiltex* model = nullptr;
  if (selQltx.value >= 0 && selQltx.value < sceneTreeRows.count)
    model = dynamic_cast<Quiltex*>(sceneTreeRows.data[selQltx.value].node.get());
  if (!model) return refuseSavedPoints("its row holds no model");
  // Start position i belongs to point i, so the two lists must have equal lengths.
  if (beginDragPos.value.count != pointList.value.count)
    return refuseSavedPoints("the start positions do not match the points");
  M_<NurbsPatch*> owners;
  model->buildPointPatchTable(owners);
  M_<ControlPoint> points;
  // owners maps a model-wide point number to its patch; subtracting the patch's first number gives
  // the index within it. Number 20 in a patch starting at 16 is its point 4. The result is
  // collected in a local list, so a bad number part way through leaves no partial selection.
  for (int number : pointList.value) {
    if (number < 0 || number >= owners.count) return refuseSavedPoints("a point number is not the model's");
    NurbsPatch* patch = owners.data[number];
    points.append({patch, number - patch->firstPointIndex});
  }
  selectedControlPoints = points;
  selectedControlPointStarts = beginDragPos.value;
  return true;
}

// Answers false so that a caller can log and refuse in one return statement.
bool RobotSave::refuseSavedPoints(const char* why) {
  appendDebugLog(String("demo step: the saved control-point selection is not applied: ") + why);
  return false;
}

// ---- playing

void playDemo() {
  Demo* demo = theDemo();
  if (!demo) return;
  suppressModifiedMark = true;
  deleteEvents();
  if (demo->buildEvents) demo->buildEvents(demoEvents);
  // Tested before any step is loaded, so without events the scene is left alone.
  if (demoEvents.count == 0) {
    showMessage(messageIconInformation, "There is no demo in this version");
    return;
  }
  const int event = sectionEvent(demo->operation.value);
  if (event < 0) return;
  loadDemoStep(demo->operation.value);
  demo->started = true;
  demoEventIndex = event;
  startDemo();
}

bool startDemo() {
  markSceneSaved();
  clearEditState();
  g_currentFolder = demoFolder();
  g_currentFilePath = demoFolder() + (theDemo() ? theDemo()->stepFileBase : String("demo")) + ".qltx";
  // A size of 0 in g_desktopSize falls back to the main window's client area.
  const int desktopWidth = g_desktopSize.width > 0 ? g_desktopSize.width : mainClientWidth();
  const int desktopHeight = g_desktopSize.height > 0 ? g_desktopSize.height : mainClientHeight();
  if (desktopWidth < 1024 || desktopHeight < 768) {
    showMessage(messageIconInformation,
                "Desk top resolution must be at least 1024 by 768 pixels for this demo");
    return false;
  }
  if (view3DWindow->width < 1000 || view3DWindow->height < 720) {
    showMessage(messageIconInformation, "The 3D window must be at least 1000 by 720 pixels for this demo");
    return false;
  }
  if (settingsNode) {
    settingsNode->incDecRes.set(0.01f);
    settingsNode->incDecResCtrl.set(0.001f);
  }
  perspectiveView = false;
  g_tugActive = false;
  setRadialTugActive(false);
  g_buttonActs = 1;
  // Measured from where the pointer is now, so movement before the start does not interrupt.
  demoMouseAnchor = demoEventMouse = cursor();
  g_demoRunning = true;
  g_demoPlaying = true;
  demoEventStart = g_clock;
  g_needsSaveAs = false;
  markSceneSaved();
  return true;
}

void stepDemo() {
  if (!g_demoRunning) return;
  // Set before perform() so that the event can read its own running time: started at clock 10.0,
  // it sees 0.5 at 10.5.
  demoEventElapsed = g_clock - demoEventStart;
  const DemoPoint now = cursor();
  if (now.x - demoMouseAnchor.x > kMouseSlack || demoMouseAnchor.x - now.x > kMouseSlack ||
      now.y - demoMouseAnchor.y > kMouseSlack || demoMouseAnchor.y - now.y > kMouseSlack) {
    // At a Section the demo goes on, and the anchor must follow the mouse or the same movement
    // would count again at the next event.
    if (!interruptDemo()) return;
    demoMouseAnchor = now;
  }
  if (demoEventIndex >= demoEvents.count) {
    // This also clears g_demoRunning, so later frames return at the top.
    releaseSyntheticInput();
    return;
  }
  if (!demoEvents.data[demoEventIndex]->perform()) return;
  // Reached only when the event is done; an unfinished one keeps its start time and runs again
  // next frame. At most one event finishes per frame.
  demoEventStart = g_clock;
  ++demoEventIndex;
  g_buttonActs = 1;
  demoEventMouse = demoMouseAnchor;
}

bool interruptDemo() {
  if (!g_demoRunning) return false;
  // The index is tested first because it may already stand one past the last event.
  if (demoEventIndex < demoEvents.count && dynamic_cast<Section*>(demoEvents.data[demoEventIndex]))
    return true;
  if (Demo* demo = theDemo()) stopAndRelease(*demo);
  return false;
}

void releaseSyntheticInput() {
  g_demoRunning = false;
  g_demoPlaying = false;
  clearEditState();
  for (int key : {vkLeftAlt, vkRightAlt, vkLeftControl, vkRightControl, vkLeftShift, vkRightShift})
    heldKeys().release(key);
  // Remembered before the flags are reset. The reset has to precede endDemoDrag, which builds the
  // status line from demoHeld and should find nothing held.
  const bool dragging = demoHeld.leftDrag || demoHeld.rightDrag;
  demoHeld = DemoHeldInput{};
  if (dragging) endDemoDrag();
  markSceneSaved();
}

void endDemoDrag() {
  if (auto* part = dynamic_cast<Art*>(selectedNodeIfAny())) {
    g_viewCaptured = g_middleDrag = g_rightDrag = g_ctrlRightDrag = false;
    // Dragging an AnimLever does not mark the selected part's mesh for rebuilding; other drags do.
    const bool leverDrag = dragTarget && dragTarget->typeId() == int(NodeTypeId::AnimLever);
    if (!leverDrag && part->model) part->model->meshDirty = true;
  }
  demoHeld.leftClick = demoHeld.rightClick = demoHeld.leftDrag = demoHeld.rightDrag = false;
  updateDemoStatus();
}

void updateDemoStatus() {
  Demo* demo = theDemo();
  if (!demo) return;
  struct Flag {
    bool held;
    const char* text;
  } flags[] = {{demoHeld.spaceBar, "Space Bar "},     {demoHeld.leftAlt, "Left Alt "},
               {demoHeld.leftCtrl, "Left Ctrl "},     {demoHeld.leftShift, "Left Shift "},
               {demoHeld.rightAlt, "Right Alt "},     {demoHeld.rightCtrl, "Right Ctrl "},
               {demoHeld.rightShift, "Right Shift "}, {demoHeld.arrowDown, "Arrow Down"},
               {demoHeld.leftClick, "Left Click"},    {demoHeld.doubleClick, "Double Click"},
               {demoHeld.rightClick, "Right Click"},  {demoHeld.leftDrag, "Left Drag"},
               {demoHeld.rightDrag, "Right Drag"}};
  String status;
  // Texts join in table order, not in the order of pressing: left Ctrl with a left drag reads
  // "Left Ctrl Left Drag". With nothing held the status becomes empty.
  for (const Flag& flag : flags)
    if (flag.held) status += flag.text;
  demo->status.set(status);
  paintControlPanels();
}

bool loadDemoStep(int step) {
  clearControlPointSelection();
  // Step 0 has no file: it is a new scene with the windows set out and the same increments that
  // startDemo sets.
  if (step == 0) {
    currentScene->children.value.resize(0);
    newScene();
    rebuildSceneTreeList();
    if (settingsNode) {
      settingsNode->incDecRes.set(0.01f);
      settingsNode->incDecResCtrl.set(0.001f);
    }
    placeWindowsForFirstStep();
    refreshSceneTreeAndTitle();
    return true;
  }
  String path = demoFolder() + "Cache/" + (theDemo() ? theDemo()->stepFileBase : String("demo"));
  // With the default base name, step 3 is read from "demo3.qltx" in the cache folder.
  path.appendInt(step);
  path += ".qltx";
  scriptFunctions.resize(0);
  String error;
  // The tests run in this order because the version and the closing nodes mean something only
  // after a successful load. If one fails, the scene is reset, so no half-applied step remains.
  if (loadSceneFile(path, error) && g_versionOfLoadedFile > kOldestStepVersion && applyStepTail())
    return true;
  if (error.length() > 0) appendDebugLog(error);
  resetStepScene();
  return false;
}
