// The freehand line tool in the running program on the real device: armed from the mode tool bar, a
// mouse drag draws its stroke in the palette colour while it is drawn, the release fits a line whose
// last control point carries the red marker, a press on another point of the line selects it and a
// press on its first point finishes it.

#include <gtest/gtest.h>

#include <vector>

#include "aids/visual_aids.h"
#include "app/drag_cycle.h"
#include "app/tool_bars.h"
#include "builds/nurbs_line_build.h"
#include "commands/selection_state.h"
#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "modelling/creation_tool_actions.h"
#include "modelling/drawn_line_tool.h"
#include "nurbs/nurbs_patch.h"
#include "nodes/paint_tools.h"
#include "render/renderer.h"
#include "tests/app/drag_pixel_shell.h"
#include "tests/app/mode_tool_bar_press.h"
#include "tests/app/view_pixel.h"
#include "render/gizmo_scene.h"
#include "nodes/visual_aid.h"
#include "tests/model/model_fixture.h"
#include "ui/control_panel.h"
#include "ui/tool_bar.h"
#include "view/line_drawing_stroke.h"
#include "view/view_camera.h"

namespace {

constexpr int kSize = 256;

class FreehandLinePixels : public DragPixelShell, public ModelFixture {
 protected:
  FreehandLinePixels() : DragPixelShell(kSize) {}
  void SetUp() override {
    DragPixelShell::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    g_editorHooks.creationToolPress = drawnLineToolPress;
    g_editorHooks.optionNodeAction = runCreationToolAction;
    savedTool = g_drawNurbsLine;
    g_drawNurbsLine = new DrawNurbsLine();
    savedPalette = currentPalette;
    currentPalette = new Palette();
    currentPalette->color.value = {1, 0, 1};
    perspectiveView = 0;
    arm = &addTop("arm", 0);
    currentScene->children.value.append(model.get());
    currentScene->mode.value = kHomeModeBit;
    rebuildSceneTreeList();
    selectSceneTreeRowOf(arm);
    buildToolBars();
    placeToolBars(kSize);
    showWindowOnTop(g_modeToolBar.get());
    updateModeToolBar();
    setHandleUnitFromWindowHeight(float(kSize));
    buildGizmoScene();  // the aids draw into it
    recreateGizmoBuffers();
    renderFrame();  // the camera the mouse mapping reads
  }
  void TearDown() override {
    if (!IsSkipped()) {
      clearEditState();
      releaseToolBars();
      g_lineDrawingStroke = LineDrawingStroke();
      currentPalette = savedPalette;
      g_drawNurbsLine = savedTool;
      g_shownAid = nullptr;
      releaseGizmoScene();
      g_handleUnit = 0.01f;
    }
    DragPixelShell::TearDown();
  }
  DrawNurbsLine& tool() { return *drawNurbsLineTool(); }
  // A stroke along y = 0.2 of the view from x = -0.6 to 0.6; the release only when asked.
  static void drawStroke(bool release) {
    mouse(WindowEventKind::mouseMove, onView(-0.6f, 0.2f));
    mouse(WindowEventKind::buttonDown, onView(-0.6f, 0.2f));
    for (int i = 1; i <= 24; ++i) {
      mouse(WindowEventKind::mouseMove, onView(-0.6f + 0.05f * float(i), 0.2f));
      dragMouseMove(pointerNow());
    }
    if (release) mouse(WindowEventKind::buttonUp, onView(0.6f, 0.2f));
  }
  static Pixel onView(float x, float y) { return pixelOfView({x, y, 0}); }
  // Where a point of the scene shows.
  static Pixel onScreen(const Vec3<float>& world) {
    Vec3<float> v;
    Matrix::transformPoint(v, worldToViewMatrix(*currentScene), world.x, world.y, world.z);
    return pixelOfView(v);
  }
  static std::vector<uint32_t> frame() {
    renderFrame();
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(g_device->readBackBuffer(pixels));
    return pixels;
  }
  // Some pixel within two of `at` passes the test.
  template <class Test>
  static bool anyNear(const std::vector<uint32_t>& pixels, Pixel at, Test test) {
    for (int y = at.y - 2; y <= at.y + 2; ++y)
      for (int x = at.x - 2; x <= at.x + 2; ++x)
        if (x >= 0 && y >= 0 && x < kSize && y < kSize && test(rgbOf(pixels[size_t(y) * kSize + size_t(x)])))
          return true;
    return false;
  }
  static bool magenta(const Rgb& c) { return c.r > 240 && c.g < 16 && c.b > 240; }
  // The shaded red ball of a marker.
  static bool red(const Rgb& c) { return c.r > 120 && c.g < c.r / 3 && c.b < c.r / 3; }
  // The mouse onto control point i of the drawn line, found there by the hover, and a press.
  void pressLinePoint(NurbsLine& line, int i) {
    const Pixel at = onScreen(line.point.value[unsigned(i)]);
    mouse(WindowEventKind::mouseMove, at);
    ASSERT_TRUE(pointUnderMouse && dragTarget.get() == &line && hoveredPointIndex == i) << "point " << i;
    mouse(WindowEventKind::buttonDown, at);
    mouse(WindowEventKind::buttonUp, at);
  }

  Art* arm = nullptr;
  Ptr<Node> savedTool;
  Ptr<Palette> savedPalette;
};

TEST_F(FreehandLinePixels, TheStrokeShowsInThePaletteColourAndAPressOnItsFirstPointFinishesTheLine) {
  pressModeToolBarButton("drawNurbsLine");
  ASSERT_TRUE(armedTools.drawnStroke);
  drawStroke(false);
  ASSERT_EQ(tool().state(), 1);
  std::vector<uint32_t> pixels = frame();
  for (float x : {-0.4f, 0.0f, 0.4f}) EXPECT_TRUE(anyNear(pixels, onView(x, 0.2f), magenta)) << "stroke at " << x;
  EXPECT_FALSE(anyNear(pixels, onView(0.0f, -0.3f), magenta)) << "only where the stroke went";

  mouse(WindowEventKind::buttonUp, onView(0.6f, 0.2f));
  ASSERT_EQ(tool().state(), 2);
  NurbsLine& line = *tool().line;
  ASSERT_EQ(line.point.value.count, 6);
  pixels = frame();
  EXPECT_TRUE(anyNear(pixels, onScreen(line.point.value[5u]), red)) << "the red marker on the last point";
  EXPECT_FALSE(anyNear(pixels, onScreen(line.point.value[0u]), red));

  pressLinePoint(line, 2);
  EXPECT_EQ(tool().state(), 2) << "no new stroke";
  EXPECT_EQ(line.editPositions[0u], 2);
  ASSERT_EQ(selectedControlPoints.count, 1);
  EXPECT_EQ(selectedControlPoints[0u].node, &line);
  EXPECT_EQ(selectedControlPoints[0u].index, 2);

  const Vec3<float> first = line.point.value[0u], last = line.point.value[5u];
  pressLinePoint(line, 0);
  ASSERT_EQ(line.point.value.count, 7) << "the midpoint of the ends closes the line";
  const Vec3<float> end = line.point.value[6u];
  EXPECT_NEAR(end.x, (first.x + last.x) / 2, 1e-5f);
  EXPECT_NEAR(end.y, (first.y + last.y) / 2, 1e-5f);
  EXPECT_EQ(model->cp.value[unsigned(line.cpIndex.value[6u])], end);
  EXPECT_FALSE(armedTools.drawnStroke) << "the tool is done";
  EXPECT_EQ(tool().state(), 0);
  ASSERT_EQ(selectedControlPoints.count, 1);
  EXPECT_EQ(selectedControlPoints[0u].index, 1);
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), &line);
  pixels = frame();
  EXPECT_FALSE(anyNear(pixels, onScreen(last), red)) << "the stroke's aid is gone";
}

}  // namespace
