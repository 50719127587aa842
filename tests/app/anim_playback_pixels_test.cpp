// A part of a model that animates its control points (one whose points are allotted to it, and File
// New's part with a cylinder built into it), keyed to turn through the program's own input
// (the animation mode's button, the part's rotation arrows with auto capture, the animation panel's
// slider and play and pause buttons) and drawn by the program's frames: playing turns it on screen,
// dragging the slider to a time shows what playing to that time shows, and so does the saved file
// opened again.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "aids/visual_aids.h"
#include "anim/anim.h"
#include "anim/auto_capture.h"
#include "app/chosen_files.h"
#include "app/current_file.h"
#include "app/main_window_proc.h"
#include "app/model_files.h"
#include "app/tool_bars.h"
#include "app/view_3d_window.h"
#include "commands/anim_control_panel.h"
#include "commands/panel_openers.h"
#include "commands/selection_state.h"
#include "core/control_point.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "modelling/geometry_creation.h"
#include "nodes/function.h"
#include "nodes/grid.h"
#include "nodes/node_lists.h"
#include "nodes/sample_pose.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "tests/app/shell_clicks.h"
#include "tests/app/shell_folders.h"
#include "tests/model/patch_model.h"
#include "tests/platform/device_fixture.h"
#include "tests/sceneio/node_named.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/tool_bar.h"

namespace {

constexpr int kSize = 512;

class AnimPlaybackPixels : public ShellFolders, public PatchModel {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    gizmosBefore = bool(g_cageHolder);
    savedGrid = g_grid;
    savedPerspective = perspectiveView;
    savedWireframe = g_wireframe;
    savedFilePath = g_currentFilePath;
    savedFileName = currentFileName;
    window = hiddenTestWindow("animation playback", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
    settingsNode = new Settings;
    savedHooks = g_editorHooks;
    installVisualAids();
    resetUserInterface();
    g_clientWidth = g_clientHeight = kSize;
    view3DWindow->resize(kSize, kSize);
    showWindowOnTop(view3DWindow.get());
    buildToolBars();
    placeToolBars(kSize);
    showWindowOnTop(mainToolBar.get());
    showWindowOnTop(g_modeToolBar.get());
  }
  void TearDown() override {
    if (window) {
      if (g_cageHolder) releaseGizmoScene();
      editedArt = Ptr<Node>();
      g_grid = savedGrid;
      perspectiveView = savedPerspective;
      g_wireframe = savedWireframe;
      g_currentFilePath = savedFilePath;
      currentFileName = savedFileName;
      if (gizmosBefore) {
        buildGizmoScene();
        recreateGizmoBuffers();
      }
      heldKeys().clear();
      g_autoCapture = true;
      g_shownAid = nullptr;
      resetUserInterface();
      releaseAnimControlPanel();
      releaseToolBars();
      g_timelineKeySelection = {};
      sceneTreeRows.releaseStorage();
      visibleSceneTreeRows.releaseStorage();
      animList.resize(0);
      currentScene = Ptr<Scene>();
      scriptFunctions.releaseStorage();
      scriptMemberFunctions.releaseStorage();
      g_editorHooks = savedHooks;
      shutdownRenderer();
      g_mainWindow = nullptr;
    }
    ShellFolders::TearDown();
  }

  // A model made in the program: one flat patch pointing right from the origin, tessellated into
  // the part arm, its control points posed by the parts (animCP), in home mode.
  void makePatchArm() {
    Part& arm = addTop("arm", 0);
    NurbsPatch& patch = addPatch("p", 3, 3);
    for (Vec3<float>& p : patch.designPoint.value) p = {p.x * 0.45f, p.y * 0.2f - 0.2f, 0};
    patch.weightPoints();
    addStem(patch, arm, 4, 2);
    for (int i = 0; i < 9; ++i) arm.allottedPoints.append(ControlPoint{&patch, i});
    model->name = "m";
    model->effect.set(Ptr<Node>(new ColorEffect()));
    prepare();
    model->bnspe.set(true);
    model->animCP.set(true);
    currentScene = new Scene();
    currentScene->children.value.append(model.get());
    rebuildSceneTreeList();
  }

  static void send(WindowEventKind kind, int x, int y) { sendLeftMouse(kind, x, y); }
  static void clickToolBarButton(const char* command) {
    for (ToolBarWin* bar : {mainToolBar.get(), g_modeToolBar.get()})
      for (const Ptr<Button>& entry : bar->buttons ? *bar->buttons : bar->ownButtons) {
        auto* button = dynamic_cast<SingleButton*>(entry.get());
        if (!button || !button->commandName || std::string(button->commandName) != command) continue;
        clickAt(bar->x + button->x + 5, bar->y + button->y + 5);
        return;
      }
    FAIL() << "no button " << command;
  }
  // A press on the arrow of the node panel's editor of the field (part 4 turns about +z, 5 about -z);
  // with Ctrl held the arrow turns by a quarter.
  static void pressArrow(Field& field, int part) {
    ASSERT_TRUE(pressNodePanelArrow(field, part)) << "no editor of the field";
  }
  // The slider dragged from where it stands to the fraction t and let go.
  static void dragSliderTo(AnimControlPanel& panel, double t) {
    const Anim& anim = *panel.anim;
    const int row = panel.y + panel.slider->y + panel.slider->height / 2;
    const int from = panel.x + panel.slider->x + panel.slider->width / 2;
    const int to = panel.x + panel.timeline->x + panel.timeline->leftMargin +
                   int((t - anim.timelineStart) * anim.timelineScale * panel.timeline->trackWidth);
    send(WindowEventKind::mouseMove, from, row);
    send(WindowEventKind::buttonDown, from, row);
    send(WindowEventKind::mouseMove, to, row);
    renderFrame();  // the drag's live callback follows the mouse
    send(WindowEventKind::buttonUp, to, row);
  }

  // The 3D view between the main tool bar and the animation panel in the next frame.
  static std::vector<uint32_t> viewPixels() {
    renderFrame();
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(g_device->readBackBuffer(pixels));
    const size_t top = size_t(mainToolBar->y + mainToolBar->height);
    const size_t bottom = size_t(animControlPanel().y);
    return {pixels.begin() + std::ptrdiff_t(top * kSize), pixels.begin() + std::ptrdiff_t(bottom * kSize)};
  }

  Anim& shownAnim() { return *animControlPanel().anim; }
  static int differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
    return count + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
  }
  void keyTurnPlayScrubAndReopen(Art& part);

  std::unique_ptr<MainWindow> window;
  EditorHooks savedHooks;
  bool gizmosBefore = false;  // a test before may have run the start-up
  // What File New sets.
  Ptr<Grid> savedGrid;
  bool savedPerspective = false;
  int savedWireframe = 0;
  String savedFilePath, savedFileName;
};

// The part selected, the animation mode's button makes an animation and shows it in the panel, and
// the part shown as selected parts are (its model then poses its control points).
void AnimPlaybackPixels::keyTurnPlayScrubAndReopen(Art& part) {
  for (int row = 0; row < sceneTreeRows.count; ++row)
    if (sceneTreeRows[unsigned(row)].node.get() == &part) currentScene->selLine.set(row);
  clickToolBarButton("setAnimationMode");
  ASSERT_TRUE(findAnimControlPanel());
  AnimControlPanel& panel = animControlPanel();
  Anim& anim = shownAnim();
  showNodeInNodePanel(&part);
  if (g_cageHolder) {
    // Showing the part's aid starts the posing of its model's control points; the aid's lines and
    // points are then taken away, so only the model and the grid are compared.
    refreshSelectedVisualAid();
    releaseGizmoScene();
  }
  ASSERT_TRUE(part.model->animCPActive);
  ASSERT_TRUE(nodeControlPanel);
  ControlPanel& nodePanel = *nodeControlPanel;

  // Keys by the rotation arrows with auto capture: at rest at the start, a quarter turn at the end.
  heldKeys().press(vkLeftControl);
  pressArrow(part.rotation, 4);
  pressArrow(part.rotation, 5);
  nodePanel.x = kSize;  // moved off the view, so only the model and the grid show
  const std::vector<uint32_t> rest = viewPixels();
  dragSliderTo(panel, 1);
  ASSERT_FLOAT_EQ(anim.slider.value, 1);
  nodePanel.x = 0;
  pressArrow(part.rotation, 4);
  heldKeys().clear();
  nodePanel.x = kSize;
  ASSERT_NE(anim.onFrame.value.get(), nullptr) << "the keys made a track bound in onFrame";
  EXPECT_NE(viewPixels(), rest) << "the key at the end turned the part on screen";

  // Played: the frame clock at 0.25 s and at 0.75 s.
  clickAt(panel.x + panel.playButton->x + 5, panel.y + panel.playButton->y + 5);
  ASSERT_TRUE(anim.play.value);
  anim.startTime = millisecondClock() * 0.001 - 0.25;
  const std::vector<uint32_t> quarter = viewPixels();
  anim.startTime = millisecondClock() * 0.001 - 0.75;
  const std::vector<uint32_t> threeQuarters = viewPixels();
  EXPECT_NE(quarter, rest);
  EXPECT_NE(quarter, threeQuarters) << "the part turns while the time runs";

  // Paused there, the slider stands on the frame at 0.76 s.
  clickAt(panel.x + panel.pauseButton->x + 5, panel.y + panel.pauseButton->y + 5);
  ASSERT_FALSE(anim.play.value);
  ASSERT_FLOAT_EQ(anim.slider.value, 0.76f);
  const std::vector<uint32_t> played = viewPixels();

  // The slider dragged to the start and back to that time shows the same.
  dragSliderTo(panel, 0);
  EXPECT_EQ(viewPixels(), rest);
  dragSliderTo(panel, 0.76);
  ASSERT_FLOAT_EQ(anim.slider.value, 0.76f);
  EXPECT_EQ(viewPixels(), played) << "scrubbed to the time as played to it";

  // Saved and opened again in animation mode, the slider dragged to that time shows the same.
  const std::string path = documents / "part saved.qltx";
  ASSERT_TRUE(saveModelFile(String(path.c_str())));
  ASSERT_TRUE(openFileByExtension(false, String(path.c_str())));
  if (!findAnimControlPanel()) {
    // The file's mode is animation mode, which the open does not enter again: home and animation
    // mode from the mode tool bar show the panel.
    showWindowOnTop(g_modeToolBar.get());
    clickToolBarButton("setHomeMode");
    clickToolBarButton("setAnimationMode");
  }
  ASSERT_TRUE(findAnimControlPanel());
  if (nodeControlPanel) nodeControlPanel->x = kSize;
  dragSliderTo(animControlPanel(), 0.76);
  ASSERT_FLOAT_EQ(shownAnim().slider.value, 0.76f);
  // The file keeps the points as text: a few edge pixels may round the other way, while a missing
  // or doubled turn moves thousands.
  EXPECT_LT(differingPixels(viewPixels(), played), 20) << "the reopened file at the time as played to it";
}

TEST_F(AnimPlaybackPixels, AKeyedTurnPlaysScrubsAndReopensToTheSamePixels) {
  makePatchArm();
  keyTurnPlayScrubAndReopen(nodeNamedUnder<Art>(currentScene.get(), "arm"));
}

// File New's model with a cylinder built into its part: no control point is allotted to the part,
// and the cylinder turns with it all the same.
TEST_F(AnimPlaybackPixels, ANewModelsCylinderTurnsWithItsPart) {
  buildGizmoScene();  // the part's aid, which starts the posing, lives in the gizmo scene
  recreateGizmoBuffers();
  currentScene = new Scene();
  newScene();
  currentScene->viewOrientation = Rotation{};  // seen from the front, as the reopened file is
  model = dynamic_cast<Quiltex*>(currentScene->children.value.data[0].get());
  ASSERT_TRUE(model);
  buildCylinderForSelPart();
  renderFrame();
  Art& part = *model->flatParts.data[0];
  ASSERT_EQ(part.allottedPoints.count, 0);
  keyTurnPlayScrubAndReopen(part);
}

}  // namespace
