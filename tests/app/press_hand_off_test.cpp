// What a left press in the 3D view hands itself to, through the program's mouse events on the real
// device: a Viewpoint a press once picked does not keep every later press, a part the x-ray pick finds
// hands the press to the animation lever (whose drag carries the part under the pointer), and the
// NURBS line tool, which stays armed from point to point, shows it and marks every point as a change
// until Ctrl Z ends it; a later press then no longer adds points.

#include <gtest/gtest.h>

#include <vector>

#include "commands/selection_state.h"
#include "commands/undo_redo.h"
#include "core/edit_mode.h"
#include "core/modified.h"
#include "core/scene.h"
#include "model/transform_matrices.h"
#include "view/model_view_matrices.h"
#include "modelling/line_tools.h"
#include "nodes/creation_tools.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "platform/device_math.h"
#include "render/renderer.h"
#include "tests/app/drag_pixel_shell.h"
#include "tests/app/view_pixel.h"
#include "tests/model/patch_model.h"
#include "ui/scene_tree_list.h"
#include "ui/window.h"
#include "ui/window_stack.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/scene_pick.h"
#include "view/view_cursor.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

constexpr int kSize = 256;

Pixel drawnPixel(const Vec3<float>& view) {
  DeviceViewport viewport;
  viewport.width = g_device->backBufferWidth();
  viewport.height = g_device->backBufferHeight();
  const DeviceVec3 p = deviceProject({view.x, view.y, view.z}, viewport, g_projectionMatrix, g_viewMatrix,
                                     deviceIdentity());
  return {int(std::lround(p.x)), int(std::lround(p.y))};
}

// Pixels of the view that no other window covers (a panel a tool opens, a tool bar), in rows from
// the top left.
std::vector<Pixel> freeViewPixels(int count) {
  std::vector<Pixel> free;
  for (int y = 40; y < kSize - 20 && int(free.size()) < count; y += 36)
    for (int x = 40; x < kSize - 40 && int(free.size()) < count; x += 52) {
      bool covered = false;
      for (int i = 0; i < g_windowStack.count; ++i) {
        const Window& w = *g_windowStack.data[i];
        if (&w != view3DWindow.get() && x >= w.x && x < w.x + w.width && y >= w.y && y < w.y + w.height)
          covered = true;
      }
      if (!covered) free.push_back({x, y});
    }
  return free;
}

class PressHandOff : public DragPixelShell, public PatchModel {
 protected:
  PressHandOff() : DragPixelShell(kSize) {}
  void SetUp() override {
    DragPixelShell::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    savedLever = g_animLever;
    if (!g_animLever) g_animLever = new AnimLever();
    perspectiveView = false;
    clearEditState();
    endViewDrag();
    g_viewCaptured = g_middleDrag = false;
  }
  void TearDown() override {
    clearEditState();
    pickedViewpoint = nullptr;
    g_animLever = savedLever;
    mouseViewPosition = {0, 0, 0};
    DragPixelShell::TearDown();
  }

  Ptr<AnimLever> savedLever;
};

TEST_F(PressHandOff, AViewpointAPressPickedAnswersOnlyUntilTheNextHover) {
  Ptr<Viewpoint> viewpoint = new Viewpoint();
  currentScene->children.value.append(viewpoint.get());
  rebuildSceneTreeList();
  currentScene->mode.value = kAnimationModeBit;
  renderFrame();
  pickedViewpoint = viewpoint.get();  // as a press that picked its camera leaves it

  mouse(WindowEventKind::mouseMove, {60, 70});
  EXPECT_EQ(pickedViewpoint, nullptr) << "the hover finds afresh";
  mouse(WindowEventKind::buttonDown, {60, 70});
  EXPECT_NE(selectedNodeIfAny(), viewpoint.get()) << "the press is not taken by the old Viewpoint";
  EXPECT_TRUE(g_middleDrag) << "a press on nothing in animation mode pans";
  mouse(WindowEventKind::buttonUp, {60, 70});
}

// Poly edit mode, x-ray on: the press on the part's joint finds it by the x-ray pick, selects it and
// hands the press to the lever, whose drag moves the part with its joint under the pointer.
TEST_F(PressHandOff, AnXRayPickHandsThePressToTheLeverWhichMovesThePart) {
  Part& root = addTop("root", 3);
  root.translation.value = {0.3f, -0.2f, 0};
  model->xRay.value = true;
  prepare();
  currentScene->children.value.append(model.get());
  rebuildSceneTreeList();
  currentScene->mode.value = kPolyEditModeBit;
  renderFrame();
  model->recomputeWorldMatrices();
  auto jointInView = [&] { return carried(worldToViewMatrix(*currentScene), carried(root.worldMatrix, {0, 0, 0})); };
  const Pixel on = drawnPixel(jointInView());

  mouse(WindowEventKind::mouseMove, on);
  mouse(WindowEventKind::buttonDown, on);
  EXPECT_EQ(selectedNodeIfAny(), &root) << "the x-ray pick selects the part";
  EXPECT_EQ(pickedNode, g_animLever.get()) << "and hands the press to the lever";
  ASSERT_TRUE(editDragActive);
  const Pixel target{on.x - 20, on.y + 14};
  mouse(WindowEventKind::mouseMove, {on.x - 10, on.y + 7});
  mouse(WindowEventKind::mouseMove, target);
  mouse(WindowEventKind::buttonUp, target);

  model->recomputeWorldMatrices();
  const Pixel now = drawnPixel(jointInView());
  EXPECT_NEAR(now.x, target.x, 1) << "the joint follows the pointer";
  EXPECT_NEAR(now.y, target.y, 1);
}

// The line tool stays armed from click to click, as it must to draw a line: the drawing cursor shows
// it between clicks and each point is a change of the scene (the next snapshot, which Ctrl Z goes
// back to). The first Ctrl Z ends the tool; a later press adds no point.
TEST_F(PressHandOff, TheLineToolShowsItIsArmedMarksEachPointAndEndsOnCtrlZ) {
  Part& body = addTop("body", 0);
  (void)body;
  prepare();
  currentScene->children.value.append(model.get());
  rebuildSceneTreeList();
  selectSceneTreeRowOf(model.get());
  currentScene->mode.value = kModellingModeBit;
  renderFrame();
  addNurbsLine();
  auto* line = dynamic_cast<NurbsLine*>(addNurbsLineTool().line.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(g_viewCursor.chosen, kDrawingCursor) << "the armed tool shows the drawing cursor";

  for (int k = 0; k < 2; ++k) {
    const std::vector<Pixel> free = freeViewPixels(3);  // the tool's panel may grow after a click
    ASSERT_EQ(free.size(), 3u);
    const Pixel at = free[size_t(k)];
    g_changedSinceSnapshot = false;
    mouse(WindowEventKind::mouseMove, at);
    mouse(WindowEventKind::buttonDown, at);
    mouse(WindowEventKind::buttonUp, at);
    EXPECT_TRUE(g_changedSinceSnapshot) << "the point is a change the next snapshot keeps";
    mouse(WindowEventKind::mouseMove, free[2]);  // away from the points
    EXPECT_TRUE(g_viewCursor.chosen == kToolClickCursor || g_viewCursor.chosen == kDrawingCursor)
        << "the cursor shows the tool waiting for a click, not " << g_viewCursor.chosen;
  }
  ASSERT_EQ(line->point.value.count, 2);

  unDo();
  EXPECT_FALSE(armedTools.nurbsLineClicks) << "the first Ctrl Z ends the tool";
  EXPECT_EQ(g_viewCursor.chosen, kPlainViewCursor);
  const Pixel later = freeViewPixels(3).back();
  mouse(WindowEventKind::mouseMove, later);
  mouse(WindowEventKind::buttonDown, later);
  EXPECT_TRUE(g_viewCaptured) << "the press reaches the view";
  mouse(WindowEventKind::buttonUp, later);
  EXPECT_EQ(line->point.value.count, 2) << "a later press adds no point";
}

}  // namespace
