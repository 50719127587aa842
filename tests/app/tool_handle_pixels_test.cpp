// The transform tools' handles in the running program's frame, read back from the device: the object
// tool of select-object mode (its pivot, handle balls and handle lines over the model's brackets) and
// the control-point tool's pivot and levers around selected points.

#include <gtest/gtest.h>

#include <cmath>

#include "app/editor_hooks.h"
#include "app/view_3d_window.h"
#include "commands/edit_modes.h"
#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "tests/app/shell_folders.h"
#include "tests/model/patch_model.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_list.h"
#include "ui/window_stack.h"
#include "view/hover_state.h"
#include "view/transform_cp_starts.h"
#include "view/transform_handles.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

constexpr int kSize = 256;

struct Pixel {
  int x = -1, y = -1;
};

enum class Hue { red, green, blue, yellow };

class ToolHandlePixels : public ShellFolders, public PatchModel {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("tool handle pixels", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
    savedSettings = settingsNode;
    settingsNode = new Settings;
    currentScene = new Scene();
    savedHooks = g_editorHooks;
    savedCPTool = g_transformCP;
    savedObjectTool = g_transformObj;
    g_transformCP = new TransformCP();
    g_transformObj = new TransformObj();
    installEditorHooks();
    resetUserInterface();
    view3DWindow->resize(kSize, kSize);
    showWindowOnTop(view3DWindow.get());
    setHandleUnitFromWindowHeight(float(kSize));
    buildGizmoScene();
    recreateGizmoBuffers();
  }
  void TearDown() override {
    if (window) {
      resetUserInterface();
      g_shownAid = nullptr;
      releaseGizmoScene();
      g_handleUnit = 0.01f;
      selectedControlPoints.resize(0);
      selectedControlPointStarts.resize(0);
      selectedObjects.resize(0);
      resetHoverState();
      sceneTreeRows.releaseStorage();
      visibleSceneTreeRows.releaseStorage();
      currentScene = Ptr<Scene>();
      g_editorHooks = savedHooks;
      g_transformCP = savedCPTool;
      g_transformObj = savedObjectTool;
      settingsNode = savedSettings;
      shutdownRenderer();
      g_mainWindow = nullptr;
    }
    ShellFolders::TearDown();
  }

  // A 3 x 3 patch over (-0.5, -0.5)..(0.5, 0.5) at z 0, tessellated into a dark part; the patch's row
  // selected in modelling mode, the view orthographic.
  void openPatchScene() {
    Part& part = addTop("body", 0);
    patch = &addPatch("p", 3, 3);
    for (Vec3<float>& p : patch->designPoint.value) p = {p.x / 2 - 0.5f, p.y / 2 - 0.5f, 0};
    patch->weightPoints();
    addStem(*patch, part, 4, 4);
    Ptr<ColorEffect> colours = new ColorEffect();
    model->effect.set(colours.get());
    prepare();
    model->bnspe.set(true);
    model->runBuildCycle();
    currentScene->children.value.append(model.get());
    rebuildSceneTreeList();
    selectSceneTreeRowOf(patch);
    currentScene->mode.value = kModellingModeBit;
    perspectiveView = 0;
    renderFrame();  // the camera the view mapping reads
  }

  // The pixel where a point of the view frame shows, through the view's own mapping of pixels to the
  // view plane (affine in the pixel).
  static Pixel pixelOfView(const Vec3<float>& v) {
    const Vec3<float> origin = screenToViewPlane(0, 0), right = screenToViewPlane(100, 0),
                      down = screenToViewPlane(0, 100);
    const float ax = (right.x - origin.x) / 100, ay = (right.y - origin.y) / 100;
    const float bx = (down.x - origin.x) / 100, by = (down.y - origin.y) / 100;
    const float det = ax * by - bx * ay, dx = v.x - origin.x, dy = v.y - origin.y;
    return {int(std::lround((dx * by - bx * dy) / det)), int(std::lround((ax * dy - dx * ay) / det))};
  }
  static Vec3<float> worldInView(const Vec3<float>& p) {
    return carried(worldToViewMatrix(*currentScene), p);
  }

  void frame() {
    renderFrame();
    pixels.clear();
    ASSERT_TRUE(g_device->readBackBuffer(pixels));
  }
  // Whether a pixel within two of `at` has the hue (its channel, or channels, clearly above the rest).
  bool shows(Pixel at, Hue hue) const {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int x = at.x + dx, y = at.y + dy;
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) continue;
        const Rgb c = rgbOf(pixels[size_t(y) * kSize + size_t(x)]);
        const int r = c.r, g = c.g, b = c.b;
        const bool hit = hue == Hue::red     ? r > 120 && r > g + 80 && r > b + 80
                         : hue == Hue::green ? g > 120 && g > r + 80 && g > b + 80
                         : hue == Hue::blue  ? b > 120 && b > r + 80 && b > g + 80
                                             : r > 120 && g > 120 && r > b + 80 && g > b + 80;
        if (hit) return true;
      }
    return false;
  }
  static Pixel between(Pixel a, Pixel b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

  std::unique_ptr<MainWindow> window;
  std::vector<uint32_t> pixels;
  NurbsPatch* patch = nullptr;
  EditorHooks savedHooks;
  Ptr<TransformCP> savedCPTool;
  Ptr<TransformObj> savedObjectTool;
  Ptr<Settings> savedSettings;
};

// The select-object mode's command takes the patch's model as the selected object: the object tool
// stands in its brackets, a blue ball at the model's origin, a green ball at each handle and a yellow
// line from the pivot to each; in single-active mode the tool draws nothing.
TEST_F(ToolHandlePixels, SelectObjectModeShowsTheObjectToolsPivotHandlesAndLines) {
  openPatchScene();
  setSelectObjectMode();
  ASSERT_EQ(g_shownAid, static_cast<Node*>(g_cageHolder.get())) << "the model's brackets";
  const TransformObj& tool = *g_transformObj;
  ASSERT_EQ(tool.handlePoints.count, 2);
  const Pixel pivot = pixelOfView(worldInView({0, 0, 0}));
  const Pixel handle0 = pixelOfView(tool.handlePoints[0u]), handle1 = pixelOfView(tool.handlePoints[1u]);
  ASSERT_NE(handle0.x, pivot.x) << "the handles stand apart from the pivot";

  frame();
  EXPECT_TRUE(shows(pivot, Hue::blue)) << "the pivot";
  EXPECT_TRUE(shows(handle0, Hue::green)) << "handle 0";
  EXPECT_TRUE(shows(handle1, Hue::green)) << "handle 1";
  EXPECT_TRUE(shows(between(pivot, handle0), Hue::yellow)) << "the line to handle 0";
  EXPECT_TRUE(shows(between(pivot, handle1), Hue::yellow)) << "the line to handle 1";

  currentScene->mode.value |= kSingleActiveModeBit;
  frame();
  EXPECT_FALSE(shows(handle0, Hue::green));
  EXPECT_FALSE(shows(between(pivot, handle0), Hue::yellow));
}

// Three or more selected control points of the patch: the cage aid holds the control-point tool,
// which draws its pivot blue, its lever tips green and the levers yellow; with two points selected
// there are no levers.
TEST_F(ToolHandlePixels, SelectedControlPointsShowTheTransformToolsPivotAndLevers) {
  openPatchScene();
  for (int i : {0, 2, 8}) selectedControlPoints.append(ControlPoint{patch, i});
  initTransformCPFromSelection();
  TransformCP& tool = *g_transformCP;
  placeTransformCPHandles(tool);
  refreshSelectedVisualAid();
  ASSERT_EQ(g_shownAid, static_cast<Node*>(g_cageHolder.get()));
  ASSERT_EQ(tool.leverTips.count, 2);
  const Pixel pivot = pixelOfView(carried(pointToolViewMatrix(), tool.pivotPoint.value));
  const Pixel tip = pixelOfView(tool.leverTips[0u]);

  frame();
  EXPECT_TRUE(shows(pivot, Hue::blue)) << "the pivot";
  EXPECT_TRUE(shows(tip, Hue::green)) << "lever 0's tip";
  EXPECT_TRUE(shows(between(pivot, tip), Hue::yellow)) << "lever 0";

  selectedControlPoints.resize(2);
  refreshSelectedVisualAid();
  frame();
  EXPECT_FALSE(shows(tip, Hue::green)) << "too few points for the levers";
}

}  // namespace
