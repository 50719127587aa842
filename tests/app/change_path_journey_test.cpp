// Edits made in the running program show in the first frame the main loop draws after them, with no
// further input, and that frame is the one the scene shows once saved and opened again. A clock
// that loops moves the view with no input, and a still scene draws nothing while idle.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/chosen_files.h"
#include "app/editor_commands.h"
#include "app/global_objects.h"
#include "app/main_loop.h"
#include "app/main_window_proc.h"
#include "app/recovery.h"
#include "app/startup.h"
#include "app/view_3d_window.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/nurbs_lathe.h"
#include "builds/sphere_torus_builds.h"
#include "edits/mesh_edits.h"
#include "commands/edit_modes.h"
#include "commands/palette.h"
#include "commands/palette_window.h"
#include "commands/panel_openers.h"
#include "core/control_point.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "core/value_text.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/grouping.h"
#include "nodes/visual_aid.h"
#include "nodes/option_tools.h"
#include "nodes/paint_tools.h"
#include "nurbs/nurbs_patch.h"
#include "platform/device_math.h"
#include "platform/keys.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "tests/app/loop_clicks.h"
#include "tests/app/shell_folders.h"
#include "tests/test_data.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "view/hover_state.h"
#include "view/line_deletion_state.h"
#include "view/pointer_state.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"
#include "ui/window_stack.h"
#include "ui/menu.h"
#include "ui/tool_bar.h"

namespace {

using Pixels = std::vector<uint32_t>;

// A sphere of radius 0.4 in a model that replays its build list.
const char* const kSphere =
    "#QLTX V3.007\n"
    "DEF Ball Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} ] "
    "build [ DEF S SphereBuild { part USE Body radius 0.4 } ] }\n";

// The same sphere whose radius a clock drives through an interpolator: once (loop FALSE, ended at
// once) or round and round (loop TRUE).
std::string drivenSphere(bool loop) {
  return std::string("#QLTX V3.007\n") +
         "DEF Ball Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} ] "
         "build [ DEF S SphereBuild { part USE Body radius 0.4 } ] }\n"
         "DEF Clock TimeSensor { cycleInterval " + (loop ? "1 enabled TRUE" : "0.001 enabled FALSE") +
         " loop " + (loop ? "TRUE" : "FALSE") + " }\n"
         "DEF Grow ScalarInterpolator { key [ 0 1 ] keyValue [ 0.2 0.9 ] }\n"
         "ROUTE Clock.fraction_changed TO Grow.set_fraction\n"
         "ROUTE Grow.value_changed TO S.radius\n";
}

// The sphere again, whose radius the clock's own handler sets when the clock is switched on.
const char* const kScriptedSphere =
    "#QLTX V3.007\n"
    "DEF Ball Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} ] "
    "build [ DEF S SphereBuild { part USE Body radius 0.4 } ] }\n"
    "DEF Clock TimeSensor { cycleInterval 0.001 enabled FALSE loop FALSE\n"
    "void on_fraction_changed(float v, double t){\nS.radius = 0.8;\n}\n}\n";

// One flat patch (the square (-0.4, -0.4)..(0.4, 0.4)) that a Stem meshes.
const char* const kPatch =
    "#QLTX V3.007\n"
    "DEF Sheet Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} ] build [ "
    "DEF P NurbsPatch { point [-.4 -.4 0, .4 -.4 0, -.4 .4 0, .4 .4 0] weight [1 1 1 1] dim 2 2 order 2 2 "
    "uJoinEnds FALSE uKnot [0 0 1 1] vKnot [0 0 1 1] "
    "stem [ Stem { staves [1] xDistance [1] bands [1] yDistance [1] height [0 1] xCentred FALSE "
    "part [USE Body] } ] } ] }\n";

// The same sheet meshed by a Stem that keeps its mesh (two triangles over the square), so each
// triangle is the Stem's own to edit.
const char* const kStoredSheet =
    "#QLTX V3.007\n"
    "DEF Sheet Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} ] build [ "
    "DEF P NurbsPatch { point [-.4 -.4 0, .4 -.4 0, -.4 .4 0, .4 .4 0] weight [1 1 1 1] dim 2 2 order 2 2 "
    "uJoinEnds FALSE uKnot [0 0 1 1] vKnot [0 0 1 1] "
    "stem [ Stem { store TRUE xCentred FALSE part [USE Body] coord [0 0, 1 0, 1 1, 0 1] "
    "color [1 1 1, 1 1 1, 1 1 1, 1 1 1] coordIndex [0 1 2, 0 2 3] } ] } ] }\n";

// A vase turned from the default profile of a NURBS lathe, and a small dish of a three-point profile
// beside it.
const char* const kLathe =
    "#QLTX V3.007\n"
    "DEF Vase Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} DEF Rim Part {} ] "
    "build [ DEF L NurbsLathe { part USE Body staves 8 bands 4 } "
    "DEF D NurbsLathe { part USE Rim translation 0 -1 0 point [0 0, .3 .1, 0 .2] weight [1 1 1] "
    "knot [0 0 0 1 1 1] staves 8 bands 2 } ] }\n";

// A cone tipped towards the viewer, so its top shows. The second has a top radius and its top cap
// switched off.
const char* const kCone =
    "#QLTX V3.007\n"
    "DEF Hat Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} ] "
    "build [ DEF K ConeBuild { part USE Body height .8 baseRad .4 yCentred TRUE rotation 1 0 0 .8 } ] }\n";
const char* const kOpenCone =
    "#QLTX V3.007\n"
    "DEF Hat Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} ] "
    "build [ DEF K ConeBuild { part USE Body height .8 baseRad .4 topRad .3 topCap FALSE yCentred TRUE "
    "rotation 1 0 0 .8 } ] }\n";

// A torus tipped towards the viewer in a model that replays its build list.
const char* const kTorus =
    "#QLTX V3.007\n"
    "DEF Ring Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} ] "
    "build [ DEF T TorusBuild { part USE Body holeRad .25 tubeRad .15 rotation 1 0 0 .8 } ] }\n";

// A cylinder tipped towards the viewer, so its top cap shows (its caps are meshed once the model
// keeps its meshes).
const char* const kCylinder =
    "#QLTX V3.007\n"
    "DEF Can Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} ] "
    "build [ DEF K CylinderBuild { part USE Body height .6 radius .4 yCentred TRUE rotation 1 0 0 .8 } ] }\n";

// The cylinder with a ball round the middle of its top cut away, by a mesh edit whose fields have no
// handler of their own.
const char* const kCutCylinder =
    "#QLTX V3.007\n"
    "DEF Can Quiltex { bnspe FALSE effect ColorEffect {} skeleton [ DEF Body Part {} ] "
    "build [ DEF K CylinderBuild { part USE Body height .6 radius .4 yCentred TRUE rotation 1 0 0 .8 } "
    "DEF Cut DelSphere { part [ USE Body ] location 0 .3 0 radius .1 } ] }\n";

class ChangePathJourney : public ShellFolders {
 public:
  void SetUp() override {
    if (!displayAvailable()) GTEST_SKIP() << "no display";
    useOneRenderThread();
    ShellFolders::SetUp();
    resetUserInterface();
    createGlobalObjects();
    installEditorCommandServices();
    options.showWindow = false;
    savedHooks = g_editorHooks;
  }
  void TearDown() override {
    if (!displayAvailable()) return;
    if (g_mainWindow) shutDown();
    closeRecoverySession();
    heldKeys().clear();
    // The pointer leaves: the next test's first move is a move, and its first click no double click.
    g_mouseX = g_mouseY = g_lastClickX = g_lastClickY = -1000;
    g_lastClickTime = g_prevClickTime = -1e9;
    resetUserInterface();
    releaseGlobalObjects();
    g_editorHooks = savedHooks;
    selectedControlPoints.resize(0);
    ShellFolders::TearDown();
  }

  void start(const std::string& sceneText) {
    path = documents / "journey.qltx";
    std::ofstream(path) << sceneText;
    options.commandLine = path.c_str();
    ASSERT_TRUE(startUp(options));
    settle();
    savedAndReopened();  // the scene as the program writes it
  }
  Quiltex& ball() { return *dynamic_cast<Quiltex*>(currentScene->children.value[0u].get()); }
  SphereBuild& sphere() { return *dynamic_cast<SphereBuild*>(ball().build.value[0u].get()); }
  NurbsPatch& patch() { return *dynamic_cast<NurbsPatch*>(ball().build.value[0u].get()); }
  NurbsLathe& lathe() { return *dynamic_cast<NurbsLathe*>(ball().build.value[0u].get()); }

  // The frame the first loop pass after the edit draws: that pass must draw, with nothing left for
  // the update step afterwards; the back buffer is then read from the same drawing.
  static Pixels firstFrameAfterEdit() {
    const int drawn = g_frameCount;
    for (int i = 0; i < 20 && g_frameCount == drawn; ++i) mainLoopPass();
    EXPECT_GT(g_frameCount, drawn) << "the edit asked for a frame";
    EXPECT_FALSE(updateStepHasWork()) << "the frame drew every marked change";
    return viewPixels();
  }
  // The 3D view's middle square, where the sphere shows, as drawn now (the panel at the left edge
  // stays outside it).
  static Pixels viewPixels() {
    return viewPixelsAround({g_device->backBufferWidth() / 2, g_device->backBufferHeight() / 2});
  }
  // The 400-pixel square round the window pixel, as drawn now (kept inside the view).
  static Pixels viewPixelsAround(std::pair<int, int> centre) {
    renderFrame();
    Pixels all;
    EXPECT_TRUE(g_device->readBackBuffer(all));
    const int width = g_device->backBufferWidth(), height = g_device->backBufferHeight();
    const int left = std::clamp(centre.first - 200, 0, width - 400), up = std::clamp(centre.second - 200, 0, height - 400);
    Pixels square;
    for (int y = up; y < up + 400; ++y)
      for (int x = left; x < left + 400; ++x) square.push_back(all[size_t(y * width + x)] & 0xFFFFFF);
    return square;
  }
  // The pixels where a channel differs by more than `tolerance`.
  static int differing(const Pixels& a, const Pixels& b, int tolerance = 0) {
    const auto apart = [tolerance](uint32_t x, uint32_t y) {
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((x >> shift) & 0xFF) - int((y >> shift) & 0xFF)) > tolerance) return true;
      return false;
    };
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += apart(a[i], b[i]);
    return count;
  }
  // The file opened again as a dropped file.
  void reopen() { dropFileInLoop(path); }
  // The panel's close box pressed (a panel whose cell was typed into keeps the keys), Ctrl S into
  // the file it came from, then the file opened again.
  Pixels savedAndReopened() {
    if (nodeControlPanel && isWindowOpen(nodeControlPanel.get())) clickPart(nodeControlPanel->closeBox, 0);
    sendCtrlKey('S');
    settle();
    reopen();
    return viewPixels();
  }
  // The key pressed and let go with Ctrl held, through the main window's events.
  static void sendCtrlKey(int letter) {
    WindowEvent ctrl;
    ctrl.kind = WindowEventKind::keyDown;
    ctrl.key = vkControl;
    ctrl.sidedKey = vkLeftControl;
    g_mainWindow->pushSyntheticEvent(ctrl);
    sendKey(letter);
    ctrl.kind = WindowEventKind::keyUp;
    g_mainWindow->pushSyntheticEvent(ctrl);
  }
  static void sendKey(int key) {
    WindowEvent down;
    down.kind = WindowEventKind::keyDown;
    down.key = down.sidedKey = key;
    g_mainWindow->pushSyntheticEvent(down);
    WindowEvent up = down;
    up.kind = WindowEventKind::keyUp;
    g_mainWindow->pushSyntheticEvent(up);
  }
  // A left click on the part of the panel's button (an arrow, a check box, the close box), through the
  // main window.
  static void clickPart(const Button& button, int part) {
    const ButtonPoint at = button.partCenter(part);
    for (WindowEventKind kind :
         {WindowEventKind::mouseMove, WindowEventKind::buttonDown, WindowEventKind::buttonUp}) {
      WindowEvent event;
      event.kind = kind;
      event.x = nodeControlPanel->x + button.x + at.x;
      event.y = nodeControlPanel->y + button.y + at.y;
      event.button = MouseButton::left;
      g_mainWindow->pushSyntheticEvent(event);
    }
  }
  // The panel's editor of the field, found among the editors of the panel on top.
  static FieldButton& editorOf(const Field& field) {
    if (!nodeControlPanel) throw std::string("no panel");
    FieldButton* found = nullptr;  // the last: a list's element rows come before its value
    for (const Ptr<FieldButton>& button : nodeControlPanel->fieldButtons)
      if (button->field == &field) found = button.get();
    if (!found) throw std::string("no editor of the field");
    return *found;
  }
  // A click in the editor's value box, End, the old value rubbed out, then the text typed, each key
  // and character through the main window. A loop pass takes one event and draws nothing while one
  // waits, so each is taken at once.
  static void typeInto(const FieldButton& editor, const char* text) {
    const auto take = [](const WindowEvent& event) {
      g_mainWindow->pushSyntheticEvent(event);
      mainLoopPass();
    };
    for (WindowEventKind kind :
         {WindowEventKind::mouseMove, WindowEventKind::buttonDown, WindowEventKind::buttonUp}) {
      WindowEvent event;
      event.kind = kind;
      event.x = nodeControlPanel->x + editor.boxX + 10;
      event.y = nodeControlPanel->y + editor.boxY + editor.boxHeight / 2;
      event.button = MouseButton::left;
      take(event);
    }
    WindowEvent key;
    key.kind = WindowEventKind::keyDown;
    key.key = key.sidedKey = vkEnd;
    take(key);
    key.kind = WindowEventKind::keyUp;
    take(key);
    std::vector<int> codes(size_t(editor.valueText().length()), int(vkBackspace));
    for (const char* c = text; *c; ++c) codes.push_back(static_cast<unsigned char>(*c));
    for (int code : codes) {
      WindowEvent typed;
      typed.kind = WindowEventKind::character;
      typed.key = code;
      take(typed);
    }
  }
  // The main loop's snapshot of the scene as it is now, taken once the backup delay has passed.
  static void snapshotNow() {
    markModified();
    g_clock += 100;
    takeDueRecoverySnapshot();
  }
  // The snapshot of the last change, as the main loop writes it once the backup delay has passed.
  static void dueSnapshotWritten() {
    g_clock += 100;
    takeDueRecoverySnapshot();
  }
  // The panel of the sphere's build, shown by selecting its row.
  FieldButton& radiusEditor() {
    selectSceneTreeRowOf(&sphere());
    showNodeInNodePanel(&sphere());
    if (!nodeControlPanel) throw std::string("no panel");
    for (const Ptr<FieldButton>& button : nodeControlPanel->fieldButtons)
      if (button->field == &sphere().radius) return *button;
    throw std::string("no radius editor");
  }

  // The check box of the clock's enabled field in its panel.
  FieldButton& clockEnabledEditor() {
    Node* clock = currentScene->children.value[1u].get();
    selectSceneTreeRowOf(clock);
    showNodeInNodePanel(clock);
    if (!nodeControlPanel) throw std::string("no panel");
    for (const Ptr<FieldButton>& button : nodeControlPanel->fieldButtons)
      if (button->field == clock->field(1)) return *button;
    throw std::string("no enabled editor");
  }

  StartUpOptions options;
  std::string path;
  EditorHooks savedHooks;
};

// Main loop passes for the wall time given; the frames they drew.
int framesDrawnOver(double seconds) {
  const int before = g_frameCount;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) mainLoopPass();
  return g_frameCount - before;
}

// Main loop passes until the frames given were drawn, or at most for the wall time given (a loaded
// machine draws slowly; an idle loop would draw none): whether they were.
bool drawsFramesWithin(int frames, double seconds) {
  const int before = g_frameCount;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (g_frameCount - before < frames && std::chrono::steady_clock::now() < end) mainLoopPass();
  return g_frameCount - before >= frames;
}

TEST_F(ChangePathJourney, ALoopingClockChangesTheViewWithNoInput) {
  start(drivenSphere(true));
  const Pixels first = viewPixels();
  const float radius = sphere().radius.value;
  EXPECT_TRUE(drawsFramesWithin(6, 20)) << "the loop draws while the clock runs";
  EXPECT_NE(sphere().radius.value, radius) << "the route set the radius";
  EXPECT_TRUE(drawsFramesWithin(6, 20));
  EXPECT_GT(differing(first, viewPixels()), 50) << "the sphere changed its size on screen";
}

TEST_F(ChangePathJourney, AStillSceneDrawsNoFrameWhileIdle) {
  start(kSphere);
  settle();
  EXPECT_EQ(framesDrawnOver(1.0), 0);
}

// The edit path: what sets the scene up (left out of the frame before), then the edit itself.
struct EditPath {
  const char* name;
  std::string scene;
  std::function<void(ChangePathJourney&)> prepare;
  std::function<void(ChangePathJourney&)> edit;
};

class EditPaths : public ChangePathJourney, public testing::WithParamInterface<EditPath> {
 protected:
  // The scene started (its model keeping its meshes from then on, as a model made with "new" does,
  // when meshesKept) and prepared, then the edit, which must show: the first frame after it.
  Pixels editedFrame(bool meshesKept = false) {
    start(GetParam().scene);
    if (meshesKept) ball().bnspe.set(true);
    GetParam().prepare(*this);
    settle();
    const Pixels before = viewPixels();
    GetParam().edit(*this);
    const Pixels edited = firstFrameAfterEdit();
    EXPECT_GT(differing(before, edited), 50) << "the edit shows";
    return edited;
  }
};

TEST_P(EditPaths, TheFirstFrameAfterTheEditShowsWhatTheSavedSceneShows) {
  const Pixels edited = editedFrame();
  EXPECT_EQ(differing(edited, savedAndReopened()), 0) << "as the saved scene shows it";
}

void nothing(ChangePathJourney&) {}

// A radius set in the panel, with the snapshots the main loop takes before and after it.
void radiusEdited(ChangePathJourney& j) {
  ChangePathJourney::snapshotNow();
  j.sphere().radius.set(0.7f);
  ChangePathJourney::snapshotNow();
}

// Every control point of the patch selected in modelling mode, as clicks on each leave them.
void patchPointsSelected(ChangePathJourney& j) {
  enterModellingMode();
  selectSceneTreeRowOf(&j.patch());
  selectedControlPoints.resize(0);
  for (int i = 0; i < j.patch().point.value.count; ++i) selectedControlPoints.append(ControlPoint{&j.patch(), i});
  g_transformCP->retakeStartPositions();
  // The pivot aside from the middle of the view, so the scale moves the patch there too. The tool's
  // handles stay out of every frame: the saved scene has no open tool.
  g_transformCP->pivotPoint.value = {0.9f, 0.9f, 0};
  g_editorHooks.drawToolHandles = nullptr;
  g_editorHooks.showNodeAid = nullptr;
}

// The clock's enabled box clicked, and the frame drawn after the click, in which the clock runs.
void clockEnabled(ChangePathJourney& j) {
  FieldButton& enabled = j.clockEnabledEditor();
  ChangePathJourney::clickPart(enabled, enabled.partBase);
  const int drawn = g_frameCount;
  for (int i = 0; i < 20 && g_frameCount == drawn; ++i) mainLoopPass();
}

// Poly-edit mode on the sheet's part, as its tool-bar button leaves it. The part's selection markers
// stay out of every frame: the edit drops the selection, while the reopened scene selects a triangle.
void sheetPartInPolyEdit(ChangePathJourney& j) {
  selectSceneTreeRowOf(j.ball().skeleton.value[0u].get());
  setPolyEditMode();
  g_editorHooks.showNodeAid = nullptr;
}

// The window pixel where the view point shows.
std::pair<int, int> windowPixelOf(const Vec3<float>& view) {
  DeviceViewport viewport;
  viewport.width = g_device->backBufferWidth();
  viewport.height = g_device->backBufferHeight();
  const DeviceVec3 p =
      deviceProject({view.x, view.y, view.z}, viewport, g_projectionMatrix, g_viewMatrix, deviceIdentity());
  return {int(std::lround(p.x)), int(std::lround(p.y))};
}

// A click on the sheet's corner vertex (-0.4, -0.4) where the view draws it, so the program picks the
// vertex and a triangle on it, then Delete, the mesh edit key that deletes that triangle.
void cornerClickedAndDeleted(ChangePathJourney& j) {
  const auto at = windowPixelOf(carried(j.ball().modelToViewMatrix(), Vec3<float>{-0.4f, -0.4f, 0}));
  for (WindowEventKind kind : {WindowEventKind::mouseMove, WindowEventKind::buttonDown, WindowEventKind::buttonUp})
    mouseInLoop(kind, at);
  ChangePathJourney::sendKey(vkDelete);
}

// The panel of the model's first build, shown by selecting its row.
void buildPanelShown(ChangePathJourney& j) {
  Node* build = j.ball().build.value[0u].get();
  selectSceneTreeRowOf(build);
  showNodeInNodePanel(build);
}

// The panel of the model's last build, shown by selecting its row.
void lastBuildPanelShown(ChangePathJourney& j) {
  const M_<Ptr<Node>>& builds = j.ball().build.value;
  Node* build = builds[unsigned(builds.count - 1)].get();
  selectSceneTreeRowOf(build);
  showNodeInNodePanel(build);
}

// The panel of the model itself, shown by selecting its row.
void modelPanelShown(ChangePathJourney& j) {
  selectSceneTreeRowOf(&j.ball());
  showNodeInNodePanel(&j.ball());
}

// The field of the model's first build of class B as its panel edits it.
template <class B, class F>
F& fieldOfBuild(ChangePathJourney& j, F B::*field) {
  for (const Ptr<Node>& build : j.ball().build.value)
    if (auto* found = dynamic_cast<B*>(build.get())) return found->*field;
  throw std::string("no build of the class");
}

// The text typed into that field's editor.
template <class B, class F>
std::function<void(ChangePathJourney&)> typedIntoBuild(F B::*field, const char* text) {
  return [field, text](ChangePathJourney& j) {
    ChangePathJourney::typeInto(ChangePathJourney::editorOf(fieldOfBuild(j, field)), text);
  };
}

// A click on that field's check box.
template <class B, class F>
std::function<void(ChangePathJourney&)> clickedInBuild(F B::*field) {
  return [field](ChangePathJourney& j) {
    FieldButton& box = ChangePathJourney::editorOf(fieldOfBuild(j, field));
    ChangePathJourney::clickPart(box, box.partBase);
  };
}

// The cut's radius typed into its panel and Enter, with the snapshots the main loop takes before and
// after it; the panel is closed, which gives the keys back to the program.
void cutRadiusTyped(ChangePathJourney& j) {
  lastBuildPanelShown(j);
  ChangePathJourney::snapshotNow();
  typedIntoBuild(&DelSphere::radius, ".4")(j);
  WindowEvent enter;
  enter.kind = WindowEventKind::character;
  enter.key = 13;
  ChangePathJourney::sendKey(vkReturn);
  g_mainWindow->pushSyntheticEvent(enter);
  settle();
  ChangePathJourney::clickPart(nodeControlPanel->closeBox, 0);
  settle();
  EXPECT_FLOAT_EQ(fieldOfBuild(j, &DelSphere::radius).value, 0.4f);
  ChangePathJourney::snapshotNow();
}

void radiusEditedAndUndone(ChangePathJourney& j) {
  radiusEdited(j);
  settle();
  ChangePathJourney::sendCtrlKey('Z');
}

// The selected lathe's profile shows as its aid, profile point k selected (red).
void latheProfileShown(NurbsLathe& lathe, int k) {
  enterModellingMode();
  selectSceneTreeRowOf(&lathe);
  (*lathe.fieldInts())[0] = k;
  lathe.showAid();
  settle();
}

// A profile point of the selected NURBS lathe pressed where the view draws it and dragged outwards in
// steps: the first frame after the release shows the turned surface and the profile aid (its samples
// redone during the drag) as the saved scene shows them with the same point selected.
TEST_F(ChangePathJourney, ADraggedLatheProfilePointShowsAsTheSavedSceneShowsIt) {
  start(kLathe);
  const int k = 3;  // an odd point: the junctions beside it follow
  latheProfileShown(lathe(), k);
  ASSERT_EQ(g_shownAid, static_cast<Node*>(g_aidLineHolder.get())) << "the profile aid shows";
  const Pixels before = viewPixels();
  const Vec2<float> p = lathe().designPoint.value[unsigned(k)];
  const Matrix toView = product(lathe().modelMatrix, worldToViewMatrix(*currentScene));
  const auto from = windowPixelOf(carried(toView, {p.x, p.y, 0}));
  mouseInLoop(WindowEventKind::mouseMove, from);
  settle();  // the hover finds the point
  ASSERT_TRUE(pointUnderMouse) << "the hover found the profile point";
  mouseInLoop(WindowEventKind::buttonDown, from);
  ASSERT_TRUE(editDragActive) << "the press took the profile point";
  for (int step = 1; step <= 4; ++step)
    mouseInLoop(WindowEventKind::mouseMove, {from.first + 10 * step, from.second - 3 * step});
  sendMouse(WindowEventKind::buttonUp, from.first + 40, from.second - 12);
  const Pixels edited = firstFrameAfterEdit();
  EXPECT_GT(lathe().designPoint.value[unsigned(k)].x, p.x) << "the point moved outwards";
  EXPECT_GT(differing(before, edited), 50) << "the drag shows";

  // The dish's profile shown in between: the vase's profile is then sampled whole.
  savedAndReopened();
  latheProfileShown(*dynamic_cast<NurbsLathe*>(ball().build.value[1u].get()), 0);
  latheProfileShown(lathe(), k);
  // The file keeps the dragged point to its printed digits: the shading may move by a step or two.
  EXPECT_EQ(differing(edited, viewPixels(), 2), 0) << "as the saved scene shows it";
}

// F4 in poly-edit mode steps the selected vertex on, and the part's panel shows the vertex the
// outline marks.
TEST_F(ChangePathJourney, TheSteppedVertexShowsInThePartsPanel) {
  start(kCylinder);
  ball().bnspe.set(true);
  settle();
  Art& body = *ball().flatParts[0u];
  selectSceneTreeRowOf(&body);
  setPolyEditMode();
  showNodeInNodePanel(&body);
  settle();
  const int first = ball().selectedVertex;
  for (int i = 0; i < 3; ++i) sendKey(vkFunction(4));
  settle();
  ASSERT_EQ(ball().selectedVertex, first + 3);
  String shown;
  appendValueText(shown, body.coord.value[unsigned(first + 3)]);
  EXPECT_EQ(std::string(editorOf(body.coord).valueText().text()), std::string(shown.text()));
}

// The modifier key pressed or let go, through the main window.
void shiftKey(WindowEventKind kind) {
  WindowEvent shift;
  shift.kind = kind;
  shift.key = vkShift;
  shift.sidedKey = vkLeftShift;
  g_mainWindow->pushSyntheticEvent(shift);
  mainLoopPass();
}

// The model the scene's first Quiltex child is.
Quiltex& firstModel() {
  for (const Ptr<Node>& child : currentScene->children.value)
    if (auto* model = dynamic_cast<Quiltex*>(child.get())) return *model;
  throw std::string("no model in the scene");
}

// The model's shared control point i, unweighted.
Vec3<float> sharedPoint(Quiltex& model, int i) {
  const float w = model.cw.value[unsigned(i)];
  const Vec3<float> p = model.cp.value[unsigned(i)];
  return Vec3<float>{p.x / w, p.y / w, p.z / w};
}

bool samePlace(const Vec3<float>& a, const Vec3<float>& b) {
  return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

// The pairs of the shared control points the model's patches use that stand at one place: where
// separate patches meet in points of their own (a converted cylinder's cap rims and the edges of its
// body).
std::vector<std::pair<int, int>> sharedPointsAtOnePlace(Quiltex& model) {
  std::vector<bool> used(size_t(model.cp.value.count), false);
  for (NurbsPatch* patch : model.patches)
    for (int index : patch->cpIndex.value) used.at(size_t(index)) = true;
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < model.cp.value.count; ++i)
    for (int j = i + 1; j < model.cp.value.count; ++j)
      if (used[size_t(i)] && used[size_t(j)] && samePlace(sharedPoint(model, i), sharedPoint(model, j)))
        pairs.push_back({i, j});
  return pairs;
}

// The window pixels of the model's shared control points at its greatest height (the top ring and
// the top cap of a converted cylinder).
std::vector<std::pair<int, int>> topPointPixels(Quiltex& model) {
  const auto point = [&model](int i) { return sharedPoint(model, i); };
  float top = -1e30f;
  for (int i = 0; i < model.cp.value.count; ++i) top = std::max(top, point(i).y);
  std::vector<std::pair<int, int>> pixels;
  const Matrix toView = model.modelToViewMatrix();
  for (int i = 0; i < model.cp.value.count; ++i)
    if (std::fabs(point(i).y - top) < 1e-4f) pixels.push_back(windowPixelOf(carried(toView, point(i))));
  return pixels;
}

// A Shift rectangle drawn round the model's top points, through the main window; the one of them
// the view draws highest.
std::pair<int, int> topPointsSelectedByRectangle(Quiltex& model) {
  const std::vector<std::pair<int, int>> top = topPointPixels(model);
  std::pair<int, int> low = top.at(0), high = top.at(0), highest = top.at(0);
  for (const auto& p : top) {
    low = {std::min(low.first, p.first), std::min(low.second, p.second)};
    high = {std::max(high.first, p.first), std::max(high.second, p.second)};
    if (p.second < highest.second) highest = p;
  }
  const std::pair<int, int> from{low.first - 15, low.second - 15}, to{high.first + 15, high.second + 15};
  shiftKey(WindowEventKind::keyDown);
  mouseInLoop(WindowEventKind::mouseMove, from);
  mouseInLoop(WindowEventKind::buttonDown, from);
  for (int step = 1; step <= 4; ++step)
    mouseInLoop(WindowEventKind::mouseMove,
               {from.first + (to.first - from.first) * step / 4, from.second + (to.second - from.second) * step / 4});
  mouseInLoop(WindowEventKind::buttonUp, to);
  shiftKey(WindowEventKind::keyUp);
  settle();
  return highest;
}

// A new scene from the file menu, a cylinder from the modelling tool bar, "convert to patch" and its
// panel's "done".
void convertedCylinderInANewScene() {
  ASSERT_NO_FATAL_FAILURE(newSceneFromTheFileMenu());
  clickInLoop(toolBarButton(*g_modeToolBar, "buildCylinderForSelPart"));
  clickInLoop(toolBarButton(*g_modeToolBar, "convertToPatch"));
  ASSERT_EQ(firstModel().patches.count, 3) << "the cylinder became its caps and side";
  ASSERT_TRUE(nodeControlPanel && nodeControlPanel->shownNode.get() == g_convertToPatch.get());
  ChangePathJourney::clickPart(ChangePathJourney::editorOf(g_convertToPatch->done), 0);
  settle();
}

// A new scene from the file menu, a cylinder from the modelling tool bar, "convert to patch" and its
// panel's "done"; a Shift rectangle round the top ring selects its points, a gizmo shows, and the
// point drawn highest (at the back) is dragged up: the side's edge goes with the cap rim all round,
// also at the back where it faces away, and the first frame after the release shows the side surface
// risen with the ring, as the scene saved after the drag and opened again shows it with the same
// points selected.
TEST_F(ChangePathJourney, ADraggedCageRingTakesTheSideSurfaceAlong) {
  start("#QLTX V3.007\n");
  ASSERT_NO_FATAL_FAILURE(convertedCylinderInANewScene());
  // Saved once under its name, so Ctrl S writes it there.
  path = g_currentFilePath.text();
  g_needsSaveAs = false;

  const std::pair<int, int> corner = topPointsSelectedByRectangle(firstModel());
  ASSERT_GT(selectedControlPoints.count, 0) << "the rectangle took the top ring";
  ASSERT_TRUE(g_shownAid) << "a gizmo shows";
  const float top = topPointPixels(firstModel()).at(0).second;
  // The part of the view round the cylinder, its top risen above the ring.
  const auto around = [&corner] { return viewPixelsAround({corner.first - 80, corner.second + 50}); };
  const Pixels before = around();
  const std::vector<std::pair<int, int>> together = sharedPointsAtOnePlace(firstModel());
  ASSERT_FALSE(together.empty()) << "the caps meet the body in points of their own";
  mouseInLoop(WindowEventKind::mouseMove, corner);
  settle();  // the hover finds the point
  ASSERT_TRUE(pointUnderMouse) << "the hover found the point";
  mouseInLoop(WindowEventKind::buttonDown, corner);
  ASSERT_TRUE(editDragActive) << "the press took the point";
  for (int step = 1; step <= 4; ++step) mouseInLoop(WindowEventKind::mouseMove, {corner.first, corner.second - 10 * step});
  sendMouse(WindowEventKind::buttonUp, corner.first, corner.second - 40);
  firstFrameAfterEdit();
  const Pixels edited = around();
  EXPECT_LT(topPointPixels(firstModel()).at(0).second, top - 20) << "the ring rose on screen";
  EXPECT_GT(differing(before, edited), 50) << "the drag shows";
  // Also where the body's edge faces away from the viewer, behind the cap rim that was picked.
  for (const auto& [i, j] : together)
    EXPECT_TRUE(samePlace(sharedPoint(firstModel(), i), sharedPoint(firstModel(), j)))
        << "points " << i << " and " << j << " stood together and were torn apart";

  // The file keeps no view: the opened scene is seen as the edited one was.
  const Vec3<float> scale = currentScene->viewScale, centre = currentScene->viewCenter;
  const Rotation orientation = currentScene->viewOrientation;
  const int perspective = perspectiveView;
  savedAndReopened();
  currentScene->viewScale = scale;
  currentScene->viewCenter = centre;
  currentScene->viewOrientation = orientation;
  perspectiveView = perspective;
  refreshViewDependentAids();
  settle();
  topPointsSelectedByRectangle(firstModel());
  mouseInLoop(WindowEventKind::mouseMove, {corner.first, corner.second - 40});
  settle();
  // The file keeps the points to their printed digits: a pixel or two on an edge may turn.
  EXPECT_LE(differing(edited, around(), 2), 10) << "as the saved scene shows it";
}

// The mouse moved along the middle row of the patch whose points stand at more than one height (a
// converted cylinder's side) until the armed delete-line tool chooses lines; where it stopped.
std::pair<int, int> hoveredOntoMiddleSideRow(Quiltex& model) {
  for (NurbsPatch* patch : model.patches) {
    const int columns = int(patch->dim.value.x), rows = int(patch->dim.value.y);
    const M_<int>& index = patch->cpIndex.value;
    if (rows < 3 || index.count < columns * rows) continue;
    const Matrix toView = model.modelToViewMatrix();
    const int row = rows / 2;
    for (int c = 0; c + 1 < columns; ++c) {
      const Vec3<float> a = sharedPoint(model, index[unsigned(row * columns + c)]);
      const Vec3<float> b = sharedPoint(model, index[unsigned(row * columns + c + 1)]);
      const auto at = windowPixelOf(carried(toView, Vec3<float>{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}));
      mouseInLoop(WindowEventKind::mouseMove, at);
      settle();
      if (lineDeletion.state == 2) return at;
    }
  }
  throw std::string("no segment of a middle row chose lines");
}

// Dl and a click on the middle line of a converted cylinder's side delete lines (the side and the
// bottom cap go); a single Ctrl Z brings back the frame from before the deletion.
TEST_F(ChangePathJourney, OneUndoBringsBackWhatADeleteLineClickTook) {
  start("#QLTX V3.007\n");
  ASSERT_NO_FATAL_FAILURE(convertedCylinderInANewScene());
  dueSnapshotWritten();
  const Pixels before = viewPixels();
  const int patches = firstModel().patches.count;

  clickInLoop(toolBarButton(*g_modeToolBar, "deleteControlPoint"));
  const std::pair<int, int> line = hoveredOntoMiddleSideRow(firstModel());
  mouseInLoop(WindowEventKind::buttonDown, line);
  mouseInLoop(WindowEventKind::buttonUp, line);
  settle();
  ASSERT_LT(firstModel().patches.count, patches) << "the click deleted";
  ASSERT_GT(differing(before, viewPixels()), 50) << "the deletion shows";
  dueSnapshotWritten();

  sendCtrlKey('Z');
  settle();
  EXPECT_EQ(firstModel().patches.count, patches);
  EXPECT_LE(differing(before, viewPixels(), 2), 10) << "the first undo brings the cylinder back";
}

// How much more the brightness steps across the seam of the part's closed surface than just beside
// it, at most, over the seam vertices the view shows well inside the surface: along the 13 pixels
// across the seam (the line to the next seam vertex), the step over its middle two pixels less the
// larger of the steps over the two pixels on either side. The seam's vertices are those of one patch
// at one place (any two at one place where the part records no patches: a torus's); rows that meet
// the background, an edge or a cage line are passed over.
int seamStepBeyondTheShading(Quiltex& model, const Art& part, const Pixels& frame) {
  const Matrix toView = model.modelToViewMatrix();
  const int width = g_device->backBufferWidth(), height = g_device->backBufferHeight();
  const auto greyAt = [&](int x, int y) {
    const uint32_t p = frame[size_t(y * width + x)];
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return std::abs(r - g) < 16 && std::abs(g - b) < 16 && r > 40 ? r + g + b : -1;
  };
  const M_<Vec3<float>>& points = part.coord.value;
  const M_<NurbsPatch*>& owners = part.vertexPatches;
  const int count = owners.count > 0 ? owners.count : points.count;
  std::vector<int> seam;
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if ((owners.count == 0 || owners[unsigned(i)] == owners[unsigned(j)]) &&
          samePlace(points[unsigned(i)], points[unsigned(j)]))
        seam.push_back(i);
  int largest = 0, measured = 0;
  for (size_t k = 0; k + 1 < seam.size(); ++k) {
    const auto [x, y] = windowPixelOf(carried(toView, points[unsigned(seam[k])]));
    const auto [nx, ny] = windowPixelOf(carried(toView, points[unsigned(seam[k + 1])]));
    const double length = std::hypot(nx - x, ny - y);
    if (length < 4) continue;
    std::vector<int> row;
    for (int t = -6; t <= 6; ++t) {
      const int px = x - int(std::lround(t * (ny - y) / length)), py = y + int(std::lround(t * (nx - x) / length));
      if (px < 0 || py < 0 || px >= width || py >= height || greyAt(px, py) < 0) break;
      row.push_back(greyAt(px, py));
    }
    if (row.size() < 13) continue;
    ++measured;
    const auto step = [&row](int from) { return std::abs(row[size_t(from + 2)] - row[size_t(from)]); };
    largest = std::max(largest, step(5) - std::max(step(3), step(7)));
  }
  EXPECT_GT(measured, 2) << "the view shows the seam";
  return largest;
}

// File > new and the torus button: the torus shades smooth across its seam, as it does after
// "convert to patch" and "done".
TEST_F(ChangePathJourney, ATorusShadesSmoothAcrossItsSeam) {
  start("#QLTX V3.007\n");
  ASSERT_NO_FATAL_FAILURE(newSceneFromTheFileMenu());
  clickInLoop(toolBarButton(*g_modeToolBar, "buildTorusForSelPart"));
  mouseInLoop(WindowEventKind::mouseMove, {5, g_device->backBufferHeight() / 2});
  settle();
  const Art& ring = *firstModel().flatParts[0u];
  ASSERT_GT(ring.vertexPatches.count, 0) << "the torus went into the part";
  const auto frame = [] {
    renderFrame();
    Pixels all;
    EXPECT_TRUE(g_device->readBackBuffer(all));
    return all;
  };
  EXPECT_LE(seamStepBeyondTheShading(firstModel(), ring, frame()), 45) << "as built";

  clickInLoop(toolBarButton(*g_modeToolBar, "convertToPatch"));
  ASSERT_TRUE(nodeControlPanel && nodeControlPanel->shownNode.get() == g_convertToPatch.get());
  clickPart(editorOf(g_convertToPatch->done), 0);
  mouseInLoop(WindowEventKind::mouseMove, {5, g_device->backBufferHeight() / 2});
  settle();
  EXPECT_LE(seamStepBeyondTheShading(firstModel(), *firstModel().flatParts[0u], frame()), 45) << "converted";
}

// A torus in a model that replays its build list, as older files have it, opened: it shades smooth
// across its seam as one in a new scene does.
TEST_F(ChangePathJourney, ATorusOfAModelThatRebuildsItsMeshesShadesSmoothAcrossItsSeam) {
  start(kTorus);
  const Art& ring = *firstModel().flatParts[0u];
  ASSERT_GT(ring.triangles.count, 0) << "the torus went into the part";
  ASSERT_EQ(ring.vertexPatches.count, 0) << "the part records no patches";
  renderFrame();
  Pixels frame;
  ASSERT_TRUE(g_device->readBackBuffer(frame));
  EXPECT_LE(seamStepBeyondTheShading(firstModel(), ring, frame), 45);
}

// A model of colours whose part has a texture of its own: the part's row picked in the scene tree and
// the cylinder button pressed. The cylinder shows its own white, not a colour of the image; Ctrl S
// saves the scene with no complaint, and the file opened again shows the same picture.
TEST_F(ChangePathJourney, ACylinderOnAPartWithItsOwnTextureIsDrawnAndSavedInTheModelsColours) {
  std::filesystem::copy_file(QUILTEX_TEST_DATA "/render/green_over_red.png", documents / "checker.png");
  start("#QLTX V3.007\n"
        "DEF M Quiltex { effect ColorEffect {} "
        "skeleton [ DEF body Part { effect TextureEffect { url \"checker.png\" } } ] }\n");
  clickInLoop(toolBarButton(*mainToolBar, "openSceneTree"));
  ASSERT_TRUE(sceneTreeWindow) << "the scene tree opened";
  Art& body = *firstModel().flatParts[0u];
  int row = 0;
  while (row < sceneTreeRows.count && sceneTreeRows[unsigned(row)].node.get() != &body) ++row;
  ASSERT_LT(row, sceneTreeRows.count) << "a row shows the part";
  const int visibleRow = row - currentScene->scroll.value;
  clickInLoop({sceneTreeWindow->x + 60,
           sceneTreeWindow->y + kSceneTreeTitleHeight + kSceneTreeRowHeight * visibleRow + kSceneTreeRowHeight / 2});
  clickInLoop(toolBarButton(*g_modeToolBar, "buildCylinderForSelPart"));
  const int triangles = body.triangles.count;
  ASSERT_GT(triangles, 0) << "the cylinder went into the part";

  const Pixels drawn = viewPixels();
  int shaded = 0, tinted = 0;
  for (uint32_t pixel : drawn) {
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    shaded += r > 60 && std::abs(r - g) < 16 && std::abs(g - b) < 16;
    tinted += std::abs(r - g) > 60;
  }
  EXPECT_GT(shaded, 2000) << "the cylinder shows in grey shades of white";
  EXPECT_EQ(tinted, 0) << "no colour of the part's image";
  const Pixels reopened = savedAndReopened();
  EXPECT_TRUE(messages.requests().empty()) << messages.requests().front().text;
  EXPECT_EQ(firstModel().flatParts[0u]->triangles.count, triangles);
  EXPECT_LE(differing(drawn, reopened, 2), 10) << "as the saved scene shows it";
}

// Paint mode on the sphere's part, as a user enters it: the part's row selected, the paint-mode
// button of the top bar and the tool's button of the paint bar pressed, the palette colour red.
void paintToolChosen(ChangePathJourney& j, const char* tool) {
  selectSceneTreeRowOf(j.ball().skeleton.value[0u].get());
  clickInLoop(toolBarButton(*mainToolBar, "setPaintMode"));
  clickInLoop(toolBarButton(*g_modeToolBar, tool));
  ASSERT_TRUE(currentPalette) << "the palette";
  currentPalette->color.value = {1, 0, 0};
}

// The window pixel of the point of the sphere's middle plane.
std::pair<int, int> spherePixel(ChangePathJourney& j, float x, float y) {
  return windowPixelOf(carried(j.ball().modelToViewMatrix(), Vec3<float>{x, y, 0}));
}

// The pixels drawn in the colour of the paint.
int redPixels(const Pixels& pixels) {
  int red = 0;
  for (uint32_t pixel : pixels) red += int(pixel >> 16 & 0xFF) > int(pixel >> 8 & 0xFF) + 80;
  return red;
}

struct PaintEdit {
  const char* name;
  const char* tool;
  std::function<void(ChangePathJourney&)> paint;
};

class PaintEdits : public ChangePathJourney, public testing::WithParamInterface<PaintEdit> {};

// The paint is an edit like any other: the scene counts as changed (the title's mark, the question
// before it is closed), the main loop's snapshot keeps it, undo takes back the paint alone and redo
// brings it back.
TEST_P(PaintEdits, ThePaintIsChangedSceneThatUndoTakesBackAndRedoBringsBack) {
  start(kSphere);
  ball().bnspe.set(true);  // a model that keeps its meshes, as one made with "new"
  savedAndReopened();
  paintToolChosen(*this, GetParam().tool);
  g_editorHooks.showNodeAid = nullptr;  // the brush's outline stays out of the frames
  settle();
  const Pixels before = viewPixels();
  ASSERT_FALSE(sceneHasUnsavedChanges()) << "the scene as it was opened";
  ASSERT_EQ(redPixels(before), 0);

  GetParam().paint(*this);
  settle();
  const Pixels painted = viewPixels();
  EXPECT_GT(redPixels(painted), 500) << "the paint shows";
  EXPECT_TRUE(sceneHasUnsavedChanges()) << "the paint is a change to save";
  g_clock += 100;  // the main loop's snapshot once the backup delay has passed
  takeDueRecoverySnapshot();

  sendCtrlKey('Z');
  settle();
  EXPECT_EQ(redPixels(viewPixels()), 0) << "undo takes the paint back";
  ASSERT_GT(currentScene->children.value.count, 0) << "and leaves the sphere";
  sendCtrlKey('Y');
  settle();
  EXPECT_LE(differing(painted, viewPixels(), 2), 10) << "redo brings it back";
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, PaintEdits,
    testing::Values(PaintEdit{"brush_stroke", "openBrush",
                              [](ChangePathJourney& j) {
                                mouseInLoop(WindowEventKind::mouseMove, spherePixel(j, -0.3f, 0));
                                mouseInLoop(WindowEventKind::buttonDown, spherePixel(j, -0.3f, 0));
                                for (float x = -0.2f; x < 0.35f; x += 0.1f)
                                  mouseInLoop(WindowEventKind::mouseMove, spherePixel(j, x, 0));
                                mouseInLoop(WindowEventKind::buttonUp, spherePixel(j, 0.3f, 0));
                              }},
                    PaintEdit{"fill_click", "openFill",
                              [](ChangePathJourney& j) { clickInLoop(spherePixel(j, 0.1f, 0.1f)); }}),
    [](const testing::TestParamInfo<PaintEdit>& info) { return std::string(info.param.name); });

// The middle of the pixels drawn in pure green within 100 pixels of the window pixel (the tool bars'
// green buttons stay outside).
std::pair<int, int> middleOfGreenAround(std::pair<int, int> at) {
  renderFrame();
  Pixels all;
  EXPECT_TRUE(g_device->readBackBuffer(all));
  const int width = g_device->backBufferWidth(), height = g_device->backBufferHeight();
  long sumX = 0, sumY = 0, count = 0;
  for (int y = std::max(0, at.second - 100); y < std::min(height, at.second + 100); ++y)
    for (int x = std::max(0, at.first - 100); x < std::min(width, at.first + 100); ++x) {
      const uint32_t pixel = all[size_t(y * width + x)];
      const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
      if (g < 150 || r > 60 || b > 60) continue;
      sumX += x;
      sumY += y;
      ++count;
    }
  if (count < 50) return {-1, -1};
  return {int(sumX / count), int(sumY / count)};
}

// With the brush chosen its outline, in the palette's colour, goes round the pointer wherever the
// mouse moves, and after a stroke as well.
TEST_F(ChangePathJourney, TheBrushOutlineGoesWithThePointer) {
  start(kSphere);
  paintToolChosen(*this, "openBrush");
  currentPalette->color.value = {0, 1, 0};
  const auto expectOutlineAround = [](std::pair<int, int> at, const char* when) {
    mouseInLoop(WindowEventKind::mouseMove, at);
    settle();
    const std::pair<int, int> middle = middleOfGreenAround(at);
    EXPECT_NEAR(middle.first, at.first, 3) << when;
    EXPECT_NEAR(middle.second, at.second, 3) << when;
  };
  expectOutlineAround(spherePixel(*this, -0.5f, 0.3f), "over the view");
  expectOutlineAround(spherePixel(*this, 0.5f, -0.3f), "moved across");
  mouseInLoop(WindowEventKind::buttonDown, spherePixel(*this, 0.1f, 0));
  mouseInLoop(WindowEventKind::mouseMove, spherePixel(*this, 0.2f, 0));
  mouseInLoop(WindowEventKind::buttonUp, spherePixel(*this, 0.2f, 0));
  expectOutlineAround(spherePixel(*this, -0.4f, -0.3f), "after a stroke");
}

// The colour the palette window shows as the current one.
Color3f shownPaletteColour(PaletteCP& window) {
  const uint32_t pixel = window.canvas().at(30, 40);  // inside the current colour's block
  return {float(pixel >> 16 & 0xFF) / 255, float(pixel >> 8 & 0xFF) / 255, float(pixel & 0xFF) / 255};
}

// The colour pick takes the colour under the mouse into the palette, and the open palette window
// shows it (the press brought the 3D view to the front). The picker is chosen first: the palette
// window opens over the paint bar's buttons.
TEST_F(ChangePathJourney, APickedColourShowsInThePaletteWindow) {
  start(kSphere);
  paintToolChosen(*this, "openFill");
  clickInLoop(spherePixel(*this, 0.1f, 0.1f));  // the sphere red
  clickInLoop(toolBarButton(*g_modeToolBar, "openColorPicker"));
  clickInLoop(toolBarButton(*g_modeToolBar, "openPalette"));
  PaletteCP* window = findPaletteWindow();
  ASSERT_TRUE(window) << "the palette window";
  clickInLoop({window->x + 10 + 25 * 2 + 10, window->y + 56 + 8});  // the third swatch: blue
  ASSERT_EQ(currentPalette->color.value, (Color3f{0, 0, 1}));

  clickInLoop(spherePixel(*this, 0.1f, 0.1f));

  EXPECT_EQ(currentPalette->color.value, (Color3f{1, 0, 0})) << "the colour under the mouse";
  const Color3f shown = shownPaletteColour(*window);
  EXPECT_NEAR(shown.r, 1, 0.02f) << "the window shows the picked colour";
  EXPECT_NEAR(shown.b, 0, 0.02f) << "the window shows the picked colour";
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, EditPaths,
    testing::Values(
        EditPath{"radius_arrow", kSphere, nothing,
                 [](ChangePathJourney& j) {
                   FieldButton& radius = j.radiusEditor();
                   ChangePathJourney::clickPart(radius, radius.partBase + 1);  // the arrow that steps up
                 }},
        // A field set with the build's own update but no rebuild, as a script's store leaves it.
        EditPath{"f9", kSphere,
                 [](ChangePathJourney& j) {
                   j.sphere().radius.value = 0.7f;
                   j.sphere().update();
                 },
                 [](ChangePathJourney&) { ChangePathJourney::sendKey(vkFunction(9)); }},
        EditPath{"undo", kSphere, radiusEdited, [](ChangePathJourney&) { ChangePathJourney::sendCtrlKey('Z'); }},
        EditPath{"redo", kSphere, radiusEditedAndUndone,
                 [](ChangePathJourney&) { ChangePathJourney::sendCtrlKey('Y'); }},
        // The clock's event comes in the frame drawn after the click that enables it; the next frame
        // shows what it set.
        EditPath{"route_from_a_clock", drivenSphere(false), nothing, clockEnabled},
        // The same click on a clock whose handler stores the radius.
        EditPath{"script_sets_a_field", kScriptedSphere, nothing, clockEnabled},
        EditPath{"typed_control_point", kPatch, nothing,
                 [](ChangePathJourney& j) {
                   selectSceneTreeRowOf(&j.patch());
                   showNodeInNodePanel(&j.patch());
                   ChangePathJourney::typeInto(ChangePathJourney::editorOf(j.patch().designPoint), "-.7 -.7 0");
                 }},
        EditPath{"mesh_edit_key", kStoredSheet, sheetPartInPolyEdit, cornerClickedAndDeleted},
        // A mesh edit's typed field, and the undo that takes it back.
        EditPath{"typed_cut_radius", kCutCylinder, lastBuildPanelShown, typedIntoBuild(&DelSphere::radius, ".4")},
        EditPath{"undo_typed_cut_radius", kCutCylinder, cutRadiusTyped,
                 [](ChangePathJourney&) { ChangePathJourney::sendCtrlKey('Z'); }},
        EditPath{"typed_transform_scale", kPatch, patchPointsSelected,
                 [](ChangePathJourney&) {
                   ChangePathJourney::sendCtrlKey('T');
                   for (int i = 0; i < 4; ++i) mainLoopPass();  // its four key events
                   ChangePathJourney::typeInto(ChangePathJourney::editorOf(g_transformCP->scale), "1.2 1.2 1");
                 }}),
    [](const testing::TestParamInfo<EditPath>& info) { return std::string(info.param.name); });

// Edits of a model that keeps its meshes, as a model made with "new" does: the saved file holds the
// vertices to their printed digits, so a pixel or two on an edge may turn when it is opened again.
class KeptMeshEditPaths : public EditPaths {};

TEST_P(KeptMeshEditPaths, TheFirstFrameAfterTheEditShowsWhatTheSavedSceneShows) {
  const Pixels edited = editedFrame(true);
  EXPECT_LE(differing(edited, savedAndReopened(), 2), 10) << "as the saved scene shows it";
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, KeptMeshEditPaths,
    testing::Values(
        // A typed cap radius reshapes the side as well as the cap, and a cap switched on shows.
        EditPath{"typed_cone_top_radius", kCone, buildPanelShown, typedIntoBuild(&ConeBuild::topRad, ".3")},
        EditPath{"typed_cone_base_radius", kCone, buildPanelShown, typedIntoBuild(&ConeBuild::baseRad, ".2")},
        EditPath{"cone_top_cap_box", kOpenCone, buildPanelShown, clickedInBuild(&ConeBuild::topCap)},
        // A typed placing moves and turns the build.
        EditPath{"typed_build_translation", kCone, buildPanelShown,
                 typedIntoBuild(&ConeBuild::translation, ".2 .1 0")},
        EditPath{"typed_build_rotation", kCone, buildPanelShown, typedIntoBuild(&ConeBuild::rotation, "1 0 0 .3")},
        // A cylinder's typed cap height domes its top.
        EditPath{"typed_cylinder_top_height", kCylinder, buildPanelShown,
                 typedIntoBuild(&CylinderBuild::topHeight, ".3")},
        // The model's bnspe box unticked: the build list is replayed, which drops the caps.
        EditPath{"unticked_bnspe", kCylinder, modelPanelShown,
                 [](ChangePathJourney& j) {
                   FieldButton& box = ChangePathJourney::editorOf(j.ball().bnspe);
                   ChangePathJourney::clickPart(box, box.partBase);
                 }}),
    [](const testing::TestParamInfo<EditPath>& info) { return std::string(info.param.name); });

// A model whose build cannot colour its part: opening it tells, in the message box and the log,
// which build and part and what is missing, not only what kind of object was thrown; the rest of
// the scene still draws.
TEST_F(ChangePathJourney, ABuildThatCannotColourItsPartIsReportedInItsOwnWords) {
  start("#QLTX V3.007\n"
        "DEF Lump Quiltex { bnspe FALSE effect MonoColorEffect {} skeleton [ DEF Body Part {} ] "
        "build [ DEF Smooth Subdivision { point [0 0 0, .4 0 0, 0 .4 0, .4 .4 0] coordIndex [0 1 3 2] "
        "part USE Body } ] }\n");
  ASSERT_FALSE(messages.requests().empty()) << "the failed build is reported";
  const std::string report = messages.requests().front().text;
  EXPECT_EQ(report.rfind("Error in build cycle!\n", 0), 0u) << report;
  EXPECT_NE(report.find("Subdivision Smooth: part Body has neither a ColorEffect nor a TextureEffect"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("... Exception"), std::string::npos) << report;
}

}  // namespace
