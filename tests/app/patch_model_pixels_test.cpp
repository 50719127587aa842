// A model's patches drawn by the running program on the real device: the control cage of a selected
// patch shows its net's lines in the cage colours where its points project, in the backface mode only
// for a net turned to the viewer; the armed insert tool draws the line it plans under the mouse; and
// a model file whose patch fuses its mesh onto another surface opens with the mesh drawn over that
// surface.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "aids/visual_aids.h"
#include "app/editor_commands.h"
#include "app/main_window_proc.h"
#include "app/view_3d_window.h"
#include "commands/key_dispatch.h"
#include "commands/selection_state.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/control_point.h"
#include "core/held_keys.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/line_plan.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "nurbs/cage_display.h"
#include "nurbs/cage_line_writers.h"
#include "platform/keys.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "sceneio/load_scene.h"
#include "tests/app/shell_folders.h"
#include "tests/app/view_pixel.h"
#include "tests/model/patch_model.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_list.h"
#include "view/control_line_click.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

constexpr int kSize = 128;

class PatchModelPixels : public ShellFolders, public PatchModel {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("patch model pixels", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
    settingsNode = new Settings;
    currentScene = new Scene();
    savedHooks = g_editorHooks;
    installVisualAids();
    resetUserInterface();
    view3DWindow->resize(kSize, kSize);
    showWindowOnTop(view3DWindow.get());
  }
  void TearDown() override {
    if (window) {
      g_shownAid = nullptr;
      g_coarseCageView = false;
      clearEditState();
      clearKeyMaps();
      heldKeys().clear();
      if (gizmosBuiltHere) releaseGizmoScene();
      resetUserInterface();
      resetHoverState();
      sceneTreeRows.releaseStorage();
      visibleSceneTreeRows.releaseStorage();
      currentScene = Ptr<Scene>();
      g_editorHooks = savedHooks;
      shutdownRenderer();
      g_mainWindow = nullptr;
    }
    ShellFolders::TearDown();
  }

  // A 3 x 3 patch over (-0.5, -0.5)..(0.5, 0.5) at z 0 facing +z, with no surface of its own (no
  // Stem), so only its cage is drawn; its row selected in modelling mode.
  void openCageScene(int mode, int n = 3, bool showAll = true) {
    gizmosBuiltHere = !g_cageHolder;  // a test before may have run the start-up
    buildGizmoScene();
    recreateGizmoBuffers();
    patch = &addPatch("p", n, n);
    patch->showAll.value = showAll;
    const float step = 1.0f / float(n - 1);
    for (Vec3<float>& p : patch->designPoint.value) p = {p.x * step - 0.5f, p.y * step - 0.5f, 0};
    patch->weightPoints();
    prepare();
    currentScene->children.value.append(model.get());
    currentScene->mode.value = mode;
    perspectiveView = 0;
    renderFrame();  // the camera the mapping reads
    rebuildSceneTreeList();
    selectSceneTreeRowOf(patch);
    refreshSelectedVisualAid();
  }

  // Where a point of the model shows.
  static Pixel pixelOfModelPoint(Quiltex& shown, const Vec3<float>& p) {
    Vec3<float> v;
    Matrix::transformPoint(v, shown.modelToViewMatrix(), p.x, p.y, p.z);
    return pixelOfView(v);
  }
  // Where the middle of the net segment between two points shows.
  Pixel midpointPixel(int i, int j) {
    const Vec3<float> a = patch->designPoint.value[unsigned(i)], b = patch->designPoint.value[unsigned(j)];
    return pixelOfModelPoint(*model, {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
  }
  // The colour the frame shows at the pixel.
  static uint32_t shownAt(Pixel at) {
    renderFrame();
    std::vector<uint32_t> pixels;
    if (!g_device->readBackBuffer(pixels) || at.x < 0 || at.y < 0 || at.x >= kSize || at.y >= kSize) return 0;
    return pixels[size_t(at.y) * kSize + size_t(at.x)];
  }
  // The brightest pixel at or next to the pixel: a one-pixel line may fall beside the rounded place.
  static uint32_t lineAt(Pixel at) {
    uint32_t brightest = 0;
    int most = -1;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const uint32_t pixel = shownAt({at.x + dx, at.y + dy});
        const Rgb c = rgbOf(pixel);
        if (c.r + c.g + c.b > most) {
          most = c.r + c.g + c.b;
          brightest = pixel;
        }
      }
    return brightest;
  }
  static void ctrlKey(char letter) { ctrlKeyCode(vkLetter(letter)); }
  static void ctrlKeyCode(int key) {
    heldKeys().press(vkLeftControl);
    WindowEvent event;
    event.kind = WindowEventKind::keyDown;
    event.key = event.sidedKey = key;
    handleWindowEvent(event);
    heldKeys().clear();
  }
  static std::vector<uint32_t> frame() {
    renderFrame();
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(g_device->readBackBuffer(pixels));
    return pixels;
  }
  // The aid drawn again after the scene changed.
  static void redrawAid() {
    renderFrame();
    refreshSelectedVisualAid();
  }
  static Rgb rgb(const Color3f& c) {
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
  }
  // The cage colour the aid gave a point.
  Rgb cageColourOf(int index) const {
    return rgb(g_cageColor->color.value[unsigned(patch->firstPointIndex + index)]);
  }

  std::unique_ptr<MainWindow> window;
  NurbsPatch* patch = nullptr;
  EditorHooks savedHooks;
  bool gizmosBuiltHere = false;
};

TEST_F(PatchModelPixels, SelectingAPatchShowsItsCageInTheCageColours) {
  openCageScene(kModellingModeBit);
  ASSERT_EQ(g_shownAid, g_cageHolder.get()) << "the cage aid shows the model's cage";
  ASSERT_GE(g_cageColor->color.value.count, 9);
  for (auto [i, j] : {std::pair{3, 4}, std::pair{1, 4}, std::pair{0, 1}}) {
    SCOPED_TRACE(testing::Message() << "segment " << i << "-" << j);
    const Rgb a = cageColourOf(i), b = cageColourOf(j);
    const Rgb middle{(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2};
    EXPECT_TRUE(colorNear(lineAt(midpointPixel(i, j)), middle, 40));
  }
  EXPECT_TRUE(colorNear(lineAt(pixelOfView({0.9f, 0.9f, 0})), {0, 0, 0}, 8)) << "nothing beside the cage";
}

// The shown net of a 5 x 5 patch (rows and columns 0, 1, 3, 4). The cage takes a quad of the net as
// turned to the viewer when its corners run counter-clockwise on the screen, as the surface the view
// draws with back faces culled: seen from the start the net faces the viewer and its lines are drawn
// in the backface mode; turned round, none is. Out of the backface mode every line is drawn.
TEST_F(PatchModelPixels, InTheBackfaceModeOnlyANetTurnedToTheViewerDrawsItsLines) {
  openCageScene(kModellingModeBit | kBackfaceSelectModeBit, 5, false);
  const Rotation start = currentScene->viewOrientation;
  EXPECT_TRUE(colorNear(lineAt(midpointPixel(6, 8)), rgb(kCageInnerColor), 8)) << "turned to the viewer";
  EXPECT_TRUE(colorNear(lineAt(midpointPixel(6, 16)), rgb(kCageInnerColor), 8)) << "turned to the viewer";

  currentScene->viewOrientation = Rotation{0, 1, 0, 3.14159265f};
  redrawAid();
  EXPECT_TRUE(colorNear(lineAt(midpointPixel(6, 8)), {0, 0, 0}, 8)) << "no back-face lines";
  EXPECT_TRUE(colorNear(lineAt(midpointPixel(6, 16)), {0, 0, 0}, 8)) << "no back-face lines";

  currentScene->viewOrientation = start;
  currentScene->mode.value = kModellingModeBit;
  redrawAid();
  EXPECT_FALSE(colorNear(lineAt(midpointPixel(6, 8)), {0, 0, 0}, 8)) << "out of the backface mode";
}

// Armed by Ctrl I, the row and column tool previews the new line under the mouse: over the bottom
// row's cage segment a quarter of the way across the net, the column line through that place shows
// in the preview's colour from the bottom row to the top, where no cage line runs.
TEST_F(PatchModelPixels, TheInsertToolsPreviewLineShowsAcrossTheNetUnderTheMouse) {
  openCageScene(kModellingModeBit);
  const Pixel across = pixelOfModelPoint(*model, {-0.25f, 0.25f, 0});
  ASSERT_TRUE(colorNear(lineAt(across), {0, 0, 0}, 8)) << "nothing drawn there before";

  installShortcutKeys();
  heldKeys().press(vkLeftControl);
  WindowEvent key;
  key.kind = WindowEventKind::keyDown;
  key.key = key.sidedKey = vkLetter('I');
  handleWindowEvent(key);
  heldKeys().clear();
  ASSERT_EQ(cutInsertTool.mode, 1);

  const Pixel hover = pixelOfModelPoint(*model, {-0.25f, -0.5f, 0});
  WindowEvent move;
  move.kind = WindowEventKind::mouseMove;
  move.x = hover.x;
  move.y = hover.y;
  handleWindowEvent(move);
  ASSERT_TRUE(editDragState.previewFound);
  ASSERT_EQ(cutInsertTool.pending.count, 1);
  const Rgb chain{204, 128, 0};
  EXPECT_TRUE(colorNear(lineAt(across), chain, 40)) << "the planned line";
  EXPECT_TRUE(colorNear(lineAt(pixelOfModelPoint(*model, {-0.25f, -0.25f, 0})), chain, 40)) << "the planned line";

  clearEditState();
  redrawAid();
  EXPECT_TRUE(colorNear(lineAt(across), {0, 0, 0}, 8)) << "gone with the tool";
}

// Patch T (the square (0, 0)..(0.4, 0.4)) meshes one cell, whose lower row its FuseSurface pulls onto
// patch S (the square (0, -0.6)..(0.4, -0.2)) at (u, v) = (0.25, 0.5) and (0.75, 0.5); the upper row
// stands at vSpan and stays. Opened, the mesh reaches down over S. The file carries the program's
// version: read as a file of no version, its Stem would take the old default of a wrapped stave and
// mesh one column of vertices (no triangles).
const char* const kFusedModel =
    "#QLTX V3.007\n"
    "DEF Fused Quiltex {\n"
    "bnspe FALSE\n"
    "effect ColorEffect {}\n"
    "skeleton [ DEF Body Part {} ]\n"
    "build [\n"
    "DEF S NurbsPatch { point [0 -.6 0, .4 -.6 0, 0 -.2 0, .4 -.2 0] weight [1 1 1 1] dim 2 2 order 2 2 uJoinEnds FALSE "
    "uKnot [0 0 1 1] vKnot [0 0 1 1] }\n"
    "DEF T NurbsPatch { point [0 0 0, .4 0 0, 0 .4 0, .4 .4 0] weight [1 1 1 1] dim 2 2 order 2 2 uJoinEnds FALSE "
    "uKnot [0 0 1 1] vKnot [0 0 1 1] "
    "fuseSurface FuseSurface { patch USE S baseCoord [.25 .5, .75 .5, 0 1, 1 1] qty 4 vSpan 1 } "
    "stem [ Stem { staves [1] xDistance [1] bands [1] yDistance [1] height [0 1] xCentred FALSE "
    "part [USE Body] } ] }\n"
    "]\n"
    "}\n";

TEST_F(PatchModelPixels, AnOpenedModelDrawsItsFusedMeshOnTheTargetSurface) {
  documents.write("fused.qltx", kFusedModel);
  String error;
  ASSERT_TRUE(loadSceneFile((documents / "fused.qltx").c_str(), error)) << error.text();
  Quiltex* fused = nullptr;
  for (const Ptr<Node>& child : currentScene->children.value)
    if (auto* m = dynamic_cast<Quiltex*>(child.get())) fused = m;
  ASSERT_NE(fused, nullptr);
  perspectiveView = 0;
  renderFrame();
  EXPECT_FALSE(colorNear(shownAt(pixelOfModelPoint(*fused, {0.2f, 0.3f, 0})), {0, 0, 0}, 8)) << "T's own place";
  EXPECT_FALSE(colorNear(shownAt(pixelOfModelPoint(*fused, {0.2f, -0.3f, 0})), {0, 0, 0}, 8))
      << "the mesh reaches over S";
  EXPECT_TRUE(colorNear(shownAt(pixelOfModelPoint(*fused, {0.2f, -0.5f, 0})), {0, 0, 0}, 8))
      << "below the seam on S nothing is drawn";
}

// Ctrl I arms the row and column insert tool; a move over the cage segment from point 0 to point 1
// (the bottom row) plans a new column line 0.4 of the way along it, which the frame draws in the
// chain colour up the patch; a move off the cage takes the drawn line away, and a click on the
// planned line opens the completion panel with the patch unchanged.
TEST_F(PatchModelPixels, TheArmedInsertToolDrawsThePlannedLineUnderTheMouse) {
  openCageScene(kModellingModeBit);
  installShortcutKeys();
  ctrlKey('I');
  ASSERT_EQ(cutInsertTool.mode, 1) << "Ctrl I armed the insert tool";
  const Pixel onSegment = pixelOfModelPoint(*model, {-0.3f, -0.5f, 0});
  const Pixel onPlannedLine = pixelOfModelPoint(*model, {-0.3f, 0.25f, 0});
  const Rgb chain{204, 128, 0};
  EXPECT_TRUE(colorNear(lineAt(onPlannedLine), {0, 0, 0}, 8)) << "nothing drawn before the move";

  mouse(WindowEventKind::mouseMove, onSegment);
  ASSERT_TRUE(editDragState.previewFound);
  EXPECT_TRUE(colorNear(lineAt(onPlannedLine), chain, 40)) << "the planned column line is drawn";

  mouse(WindowEventKind::mouseMove, pixelOfModelPoint(*model, {0.9f, 0.9f, 0}));
  EXPECT_FALSE(editDragState.previewFound);
  EXPECT_TRUE(colorNear(lineAt(onPlannedLine), {0, 0, 0}, 8)) << "off the cage the line goes";

  mouse(WindowEventKind::mouseMove, onSegment);
  mouse(WindowEventKind::buttonDown, onSegment);
  mouse(WindowEventKind::buttonUp, onSegment);
  EXPECT_EQ(cutInsertTool.mode, 4) << "the click waits for the completion panel";
  EXPECT_EQ(patch->dim.value, (Vec2<float>{3, 3}));
}

// Ctrl F9 shows the coarse cage: the patch's coarse grid of surface points in place of its net. A
// Shift drag around one interior node of that grid selects the control point the node stands for
// (node 2, 2 of a 9 x 9 patch stands for point 3, 3), not the design point under the band; Ctrl F9
// again brings back the net as it was drawn.
TEST_F(PatchModelPixels, CtrlF9ShowsTheCoarseCageAndTheBandPicksThroughIt) {
  openCageScene(kModellingModeBit, 9, false);
  installShortcutKeys();
  const std::vector<uint32_t> net = frame();

  ctrlKeyCode(0x78);
  ASSERT_TRUE(g_coarseCageView);
  EXPECT_NE(frame(), net) << "the coarse cage is drawn instead of the net";
  const int perRow = 9 / 2 + 2;
  const int first = g_cageDisplay.patchOffsets[unsigned(patch->patchListIndex)];
  const Vec3<float> node = g_cageCoord->point.value[unsigned(first + 2 * perRow + 2)];
  const Pixel at = pixelOfModelPoint(*model, node);
  heldKeys().press(vkLeftShift);
  mouse(WindowEventKind::mouseMove, {at.x - 3, at.y - 3});
  mouse(WindowEventKind::buttonDown, {at.x - 3, at.y - 3});
  mouse(WindowEventKind::mouseMove, {at.x, at.y});
  mouse(WindowEventKind::mouseMove, {at.x + 3, at.y + 3});
  mouse(WindowEventKind::buttonUp, {at.x + 3, at.y + 3});
  heldKeys().clear();
  ASSERT_EQ(selectedControlPoints.count, 1);
  EXPECT_EQ(selectedControlPoints[0u].node, patch);
  EXPECT_EQ(selectedControlPoints[0u].index, 3 * 9 + 3);

  selectedControlPoints.resize(0);
  ctrlKeyCode(0x78);
  EXPECT_FALSE(g_coarseCageView);
  EXPECT_EQ(frame(), net) << "the net is drawn again";
}

}  // namespace
