// The merge mode in the running shell, used as a new user would: the "merge patches" button, the
// mouse over a patch edge (both edges lit, the merge cursor), a click; one patch is left and the
// cursor returns.

#include <gtest/gtest.h>

#include "app/cursors.h"
#include "app/editor_commands.h"
#include "app/editor_hooks.h"
#include "app/tool_bars.h"
#include "commands/selection_state.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "model/line_plan.h"
#include "model/patch_edge_match.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "nurbs/cage_display.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "tests/app/mode_tool_bar_press.h"
#include "tests/app/shell_input.h"
#include "tests/model/patch_model.h"
#include "ui/scene_tree_list.h"
#include "ui/tool_bar.h"
#include "view/hover_state.h"
#include "view/view_camera.h"

namespace {

// Two 3 x 3 patches of a quarter-scaled model side by side: with no device the pixel
// (320 + 320 x, 240 - 240 y) shows the view point (x, y), so the edge they meet on (model x = 2) runs
// from pixel (480, 240) up to (480, 120).
class MergePatches : public ShellInput, public PatchModel {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    if (!settingsNode) settingsNode = new Settings;
    installEditorHooks();  // the press reaches the merge through the tool-press hook
    installShortcutKeys();
    g_editorHooks.setViewCursor = setWindowCursor;
    setWindowCursor(kViewCursor);
    perspectiveView = 0;
    g_projectionMatrix = DeviceMatrix{};
    g_viewMatrix = DeviceMatrix{};
    currentScene->mode.value = 0x4;  // modelling
    left = &addPatch("left", 3, 3);
    right = &addPatch("right", 3, 3);
    for (Vec3<float>& d : right->designPoint.value) d.x += 2;
    right->weightPoints();
    model->scale.value = {0.25f, 0.25f, 0.25f};
    currentScene->children.value.append(model.get());
    prepare();
    rebuildSceneTreeList();
    selectSceneTreeRowOf(right);
    buildToolBars();
    placeToolBars(480);
    showWindowOnTop(g_modeToolBar.get());
    updateModeToolBar();
    // The cage as the aid drew it: the edges are drawn after its three entries.
    g_cageCoord = new Coordinate();
    g_cageColor = new Color();
    g_cageLines = new IndexedLineSet();
    g_cageLines->coordIndex.value = M_<int>{0, 1, -1};
    g_cageCoord->point.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}};
    g_cageColor->color.value = M_<Color3f>{{1, 1, 1}, {1, 1, 1}};
    cutInsertTool.cageIndexCount = 3;
    cutInsertTool.cageCoordCount = 2;
  }
  void TearDown() override {
    clearEditState();
    resetHoverState();
    g_cageDisplay.showPatchBorders = false;
    cutInsertTool = CompleteLineState();
    g_cageLines = nullptr;
    g_cageCoord = nullptr;
    g_cageColor = nullptr;
    g_editorHooks = EditorHooks{};
    mouseViewPosition = {};
    releaseToolBars();
    ShellInput::TearDown();
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
  }

  NurbsPatch* left = nullptr;
  NurbsPatch* right = nullptr;
};

TEST_F(MergePatches, HoveringAnEdgeLightsBothAndAClickLeavesOnePatch) {
  currentScene->mode.value |= 0x800000;  // box modelling: the merge turns the borders on instead
  pressModeToolBarButton("mergePatches");
  EXPECT_EQ(mergePick.state, 1);
  EXPECT_EQ(g_current3DCursor, 119);
  EXPECT_TRUE(g_cageDisplay.showPatchBorders);
  EXPECT_EQ(currentScene->mode.value & 0x800000, 0);

  mouse(WindowEventKind::mouseMove, 478, 180);
  ASSERT_EQ(mergePick.hovered(), left);
  EXPECT_EQ(mergePick.sideA, 2);
  EXPECT_EQ(mergePick.matched(), right);
  EXPECT_EQ(mergePick.sideB, 4);
  EXPECT_EQ(g_current3DCursor, 119);
  // Two segments along each edge after the cage's own entry, in the edge colour.
  EXPECT_EQ(g_cageLines->coordIndex.value.count, 3 + 4 * 3);
  ASSERT_EQ(g_cageColor->color.value.count, 2 + 8);
  EXPECT_EQ(g_cageColor->color.value[9u], (Color3f{1, 1, 0}));

  mouse(WindowEventKind::mouseMove, 478, 200);  // along the same edge: the pair is kept as it is
  EXPECT_EQ(mergePick.hovered(), left);
  EXPECT_EQ(g_cageLines->coordIndex.value.count, 3 + 4 * 3);
  mouse(WindowEventKind::mouseMove, 400, 400);  // off every edge: the pair is forgotten, its lines go
  EXPECT_EQ(mergePick.hovered(), nullptr);
  EXPECT_EQ(mergePick.matched(), nullptr);
  EXPECT_EQ(g_cageLines->coordIndex.value.count, 3);

  mouse(WindowEventKind::mouseMove, 478, 180);
  mouse(WindowEventKind::buttonDown, 478, 180);
  mouse(WindowEventKind::buttonUp, 478, 180);
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 1);
  EXPECT_EQ(model->patches.data[0], left);
  EXPECT_EQ(left->dim.value, (Vec2<float>{5, 3}));
  EXPECT_EQ(selectedNodeIfAny(), left) << "the selection follows the survivor";
  EXPECT_EQ(mergePick.state, 0);
  EXPECT_EQ(g_current3DCursor, 102);
}

TEST_F(MergePatches, EscapeEndsTheModeAndAClickWithoutAnEdgeMergesNothing) {
  pressModeToolBarButton("mergePatches");
  mouse(WindowEventKind::mouseMove, 400, 400);
  mouse(WindowEventKind::buttonDown, 400, 400);
  mouse(WindowEventKind::buttonUp, 400, 400);
  model->rebuildBuildLists();
  EXPECT_EQ(model->patches.count, 2);
  EXPECT_EQ(mergePick.state, 1);
  keyDown(vkEscape, vkEscape);
  EXPECT_EQ(mergePick.state, 0);
}

}  // namespace
