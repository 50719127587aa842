// The merge mode in the running shell, used as a new user would: the "merge patches" button, the
// mouse over a patch edge (both edges lit, the merge cursor), a click; one patch is left and the
// cursor returns.

#include <gtest/gtest.h>

#include <vector>

#include "app/cursors.h"
#include "app/editor_commands.h"
#include "app/editor_hooks.h"
#include "app/tool_bars.h"
#include "commands/selection_state.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "model/cage_display.h"
#include "model/line_plan.h"
#include "model/patch_edge_match.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "nurbs/cage_display.h"
#include "nurbs/cage_line_writers.h"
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
    // The model's cage as the aid draws it: one point per cage display index.
    g_cageCoord = new Coordinate();
    g_cageColor = new Color();
    g_cageLines = new IndexedLineSet();
    CageLineArrays cage{g_cageCoord->point.value, g_cageColor->color.value, g_cageLines->coordIndex.value};
    refreshCageLines(*model, cage, currentScene->mode.value);
  }
  // The cage colour of the points of a patch side.
  static std::vector<Color3f> sideColours(NurbsPatch& patch, int side) {
    std::vector<Color3f> out;
    const PatchSideRun run = patchSideRun(patch, side);
    for (int k = 0; k < run.count; ++k)
      out.push_back(g_cageColor->color.value[unsigned(patch.firstPointIndex + run.start + k * run.step)]);
    return out;
  }
  static std::vector<Color3f> all(const Color3f& colour) { return std::vector<Color3f>(3, colour); }
  void TearDown() override {
    clearEditState();
    resetHoverState();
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
  // The points of both edges are red in the cage; the rest keep their colours.
  const Color3f red{1, 0, 0}, green{0, 1, 0};
  EXPECT_EQ(sideColours(*left, 2), all(red));
  EXPECT_EQ(sideColours(*right, 4), all(red));
  EXPECT_NE(sideColours(*left, 4), all(red));

  g_cageColor->color.value[unsigned(left->firstPointIndex + 2)] = {1, 1, 1};
  mouse(WindowEventKind::mouseMove, 478, 200);  // along the same edge: the pair is kept as it is
  EXPECT_EQ(mergePick.hovered(), left);
  EXPECT_EQ(sideColours(*left, 2)[0], (Color3f{1, 1, 1})) << "not coloured again";
  mouse(WindowEventKind::mouseMove, 400, 400);  // off every edge: the pair turns green and is forgotten
  EXPECT_EQ(mergePick.hovered(), nullptr);
  EXPECT_EQ(mergePick.matched(), nullptr);
  EXPECT_EQ(sideColours(*left, 2), all(green));
  EXPECT_EQ(sideColours(*right, 4), all(green));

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
