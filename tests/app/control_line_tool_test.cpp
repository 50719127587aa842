// The row and column insert tool in the running shell: armed by its key, it previews the cage
// segment under the mouse moves, and a click opens its completion panel.

#include <gtest/gtest.h>

#include <set>

#include "app/cursors.h"
#include "app/editor_commands.h"
#include "commands/selection_state.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "model/art.h"
#include "modelling/control_line_tools.h"
#include "modelling/mesh_tool_options.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "tests/app/shell_input.h"
#include "tests/app/view_pixel.h"
#include "tests/model/patch_model.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "view/complete_line_preview.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"

namespace {

constexpr int kModellingMode = 0x4;

// A 3 x 3 patch of a half-scaled model: with no device the pixel (320 + 320 x, 240 - 240 y) shows the
// view point (x, y), so the cage segment from point (0, 1) to (1, 1) runs from pixel (320, 120) to
// (400, 120).
class ControlLineTool : public ShellInput, public PatchModel {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    g_editorHooks.setViewCursor = setWindowCursor;
    setWindowCursor(kViewCursor);
    perspectiveView = 0;
    g_projectionMatrix = DeviceMatrix{};
    g_viewMatrix = DeviceMatrix{};
    currentScene->mode.value = kModellingMode;
    patch = &addPatch("sheet", sheetSize(), sheetSize());
    const float scale = sheetSize() == 3 ? 0.5f : 0.2f;
    model->scale.value = {scale, scale, scale};
    currentScene->children.value.append(model.get());
    prepare();
    rebuildSceneTreeList();
    selectSceneTreeRowOf(patch);
    savedPanel = nodeControlPanel;
    nodeControlPanel = new ControlPanel;
  }
  void TearDown() override {
    clearEditState();
    resetHoverState();
    endViewDrag();
    g_editorHooks.setViewCursor = nullptr;
    mouseViewPosition = {};
    ShellInput::TearDown();
    nodeControlPanel = savedPanel;
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
  }

  virtual int sheetSize() const { return 3; }
  void armInsertTool() {
    installShortcutKeys();
    heldKeys().press(vkLeftControl);
    keyDown(vkLetter('I'), vkLetter('I'));
    heldKeys().clear();
  }
  void click(int x, int y) {
    mouse(WindowEventKind::buttonDown, x, y);
    mouse(WindowEventKind::buttonUp, x, y);
  }

  NurbsPatch* patch = nullptr;
  Ptr<ControlPanel> savedPanel;
};

// A 5 x 5 sheet of a model scaled by 0.2: the view point of grid point (column c, row r) is at pixel
// (320 + 64 c, 240 - 48 r).
class ControlLineTurns : public ControlLineTool {
 protected:
  int sheetSize() const override { return 5; }
  static int px(float column) { return int(320 + 64 * column); }
  static int py(float row) { return int(240 - 48 * row); }
};

TEST_F(ControlLineTool, CtrlIArmsThePreviewAndAClickOnAPlannedLineOpensInsertComplete) {
  armInsertTool();
  ASSERT_EQ(cutInsertTool.mode, 1);
  EXPECT_FALSE(cutInsertTool.cutMode);

  mouse(WindowEventKind::mouseMove, 384, 120);
  ASSERT_TRUE(editDragState.previewFound);
  ASSERT_EQ(cutInsertTool.pending.count, 1);
  EXPECT_EQ(cutInsertTool.pending[0u].patch, patch);
  EXPECT_EQ(cutInsertTool.pending[0u].line, 0);
  EXPECT_NEAR(cutInsertTool.pending[0u].t, 0.4f, 1e-4f);
  EXPECT_EQ(cutInsertTool.hoverPoint, 3);

  mouse(WindowEventKind::mouseMove, 352, 200);
  EXPECT_FALSE(editDragState.previewFound) << "off the cage nothing is planned";
  EXPECT_EQ(cutInsertTool.pending.count, 0);

  mouse(WindowEventKind::mouseMove, 384, 120);
  mouse(WindowEventKind::buttonDown, 384, 120);
  mouse(WindowEventKind::buttonUp, 384, 120);
  EXPECT_EQ(cutInsertTool.mode, 4);
  EXPECT_TRUE(g_rowColumnPreviewRunning);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), controlLineCompletionNode(false));
  EXPECT_EQ(patch->dim.value, (Vec2<float>{3, 3})) << "the insert waits for the panel";

  // Done applies the chain: two new columns after column 0, and the tool goes idle.
  auto* done = dynamic_cast<InsertComplete*>(controlLineCompletionNode(false));
  ASSERT_NE(done, nullptr);
  done->done.set(true);
  EXPECT_EQ(patch->dim.value, (Vec2<float>{5, 3}));
  EXPECT_EQ(cutInsertTool.mode, 0);
  EXPECT_EQ(cutInsertTool.pending.count, 0);
}

TEST_F(ControlLineTool, EscapeDisarmsTheCutTool) {
  installShortcutKeys();
  cutPatches();
  ASSERT_EQ(cutInsertTool.mode, 1);
  EXPECT_TRUE(cutInsertTool.cutMode);
  keyDown(vkEscape, vkEscape);
  EXPECT_EQ(cutInsertTool.mode, 0);
  EXPECT_FALSE(cutInsertTool.cutMode);
}

// After the first pick the line follows the mouse: once the mouse has left the picked line, a move
// over the cage segment beside the line turns it into a row line there, a click keeps the turn as the
// base of the next one, and a move over nothing shows the kept plan.
TEST_F(ControlLineTurns, AfterTheFirstPickTheLineTurnsAtTheMouseAndAClickKeepsTheTurn) {
  armInsertTool();
  mouse(WindowEventKind::mouseMove, px(2.5f), py(0));
  ASSERT_TRUE(editDragState.previewFound);
  ASSERT_EQ(cutInsertTool.pending.count, 1);
  EXPECT_EQ(cutInsertTool.pending[0u].line, 2);
  click(px(2.5f), py(0));
  ASSERT_EQ(cutInsertTool.mode, 4);

  mouse(WindowEventKind::mouseMove, px(4), py(3));
  EXPECT_EQ(cutInsertTool.mode, 3) << "a pick on the first row follows the mouse at once";
  EXPECT_EQ(cutInsertTool.savedPending.count, 1);

  mouse(WindowEventKind::mouseMove, px(3), py(2));  // over column 3 between rows 1 and 3
  ASSERT_TRUE(editDragState.previewFound);
  ASSERT_EQ(cutInsertTool.pending.count, 2);
  EXPECT_EQ(cutInsertTool.pending[0u].to, 1);
  const Insert& seed = cutInsertTool.pending[1u];
  EXPECT_TRUE(seed.seed);
  EXPECT_FALSE(seed.alongColumn);
  EXPECT_EQ(seed.line, 1);
  EXPECT_EQ(seed.from, 2);
  EXPECT_EQ(seed.to, 3);
  EXPECT_EQ(g_current3DCursor, 105);

  click(px(3), py(2));
  EXPECT_EQ(cutInsertTool.savedPending.count, 2) << "the click keeps the turn";
  EXPECT_FALSE(editDragState.previewFound);
  EXPECT_EQ(cutInsertTool.mode, 3);

  mouse(WindowEventKind::mouseMove, 620, 20);  // over nothing
  EXPECT_FALSE(editDragState.previewFound);
  EXPECT_EQ(cutInsertTool.pending.count, 2) << "the kept plan is shown";

  // Done applies the turned plan: the column line and the row line go in, and the tool goes idle.
  auto* done = dynamic_cast<InsertComplete*>(controlLineCompletionNode(false));
  ASSERT_NE(done, nullptr);
  done->done.set(true);
  EXPECT_EQ(cutInsertTool.mode, 0);
  EXPECT_EQ(patch->dim.value, (Vec2<float>{7, 7})) << "two columns and two rows went in";
}

// A second 5 x 5 sheet below the first, sharing its first row with the first sheet's last: the
// pick follows the line from one sheet into the other, and Done puts one strip patch through both.
class ControlLineChain : public ControlLineTurns {
 protected:
  void SetUp() override {
    ControlLineTurns::SetUp();
    NurbsPatch& below = addPatch("below", 5, 5);
    for (Vec3<float>& p : below.designPoint.value) p.y -= 4;
    below.weightPoints();
    prepare();
    stitchCoincidentPoints();
    rebuildSceneTreeList();
    selectSceneTreeRowOf(patch);
  }
};

TEST_F(ControlLineChain, DoneOnALineAcrossJoinedSheetsPutsOneStripThroughBoth) {
  armInsertTool();
  mouse(WindowEventKind::mouseMove, px(2.5f), py(1));  // the segment from (2, 1) to (3, 1)
  ASSERT_TRUE(editDragState.previewFound);
  click(px(2.5f), py(1));
  ASSERT_EQ(cutInsertTool.pending.count, 2) << "the line runs on into the sheet below";
  auto* done = dynamic_cast<InsertComplete*>(controlLineCompletionNode(false));
  ASSERT_NE(done, nullptr);
  done->done.set(true);
  EXPECT_EQ(cutInsertTool.mode, 0);
  model->linkMirrorPartners();
  ASSERT_EQ(model->patches.count, 5) << "both sheets cut next to the line, and the strip";
  NurbsPatch* strip = nullptr;
  for (NurbsPatch* p : model->patches)
    if (p->sync.value) strip = p;
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->dim.value, (Vec2<float>{9, 3})) << "one column per point along both sheets";
  // Its edge rows are the pieces' points (the old joint line beyond, the sheets' new edge), its
  // middle row, the new line, is its own.
  std::set<int> pieces;
  for (NurbsPatch* p : model->patches)
    if (p != strip) pieces.insert(p->cpIndex.value.begin(), p->cpIndex.value.end());
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 9; ++c)
      EXPECT_EQ(pieces.count(strip->cpIndex.value[unsigned(row * 9 + c)]), row == 1 ? 0u : 1u) << row << " " << c;
}

// After the first pick the mouse's side of the picked edge, along the new line, is taken in the
// picks' own projection: in the perspective view as in the orthographic one, a move above the
// picked row and a move below it leave the plan running opposite ways, the same ways in both views.
// A 7 x 7 sheet of a model scaled by 0.2: row 3 lies inside, two rows from either border, so a pick
// there may turn either way.
class ControlLineSide : public ControlLineTool {
 protected:
  int sheetSize() const override { return 7; }
};

TEST_F(ControlLineSide, TheMouseSideOfThePickedEdgeHoldsInThePerspectiveView) {
  const auto at = [](float column, float row) { return pixelOfView({0.2f * column, 0.2f * row, 0}); };
  bool ascending[2][2] = {};
  for (int perspective : {0, 1}) {
    perspectiveView = perspective;
    for (int above : {0, 1}) {
      SCOPED_TRACE(testing::Message() << (perspective ? "perspective" : "orthographic") << (above ? " above" : " below"));
      armInsertTool();
      const Pixel pick = at(2.5f, 3);
      mouse(WindowEventKind::mouseMove, pick.x, pick.y);
      ASSERT_TRUE(editDragState.previewFound);
      click(pick.x, pick.y);
      ASSERT_EQ(cutInsertTool.mode, 4);
      const Pixel away = at(2.5f, above ? 5.5f : 0.5f);
      mouse(WindowEventKind::mouseMove, away.x, away.y);
      EXPECT_EQ(cutInsertTool.mode, 3) << "the mouse left the picked line";
      ascending[perspective][above] = cutInsertTool.hoverAscending;
      clearEditState();
    }
    EXPECT_NE(ascending[perspective][0], ascending[perspective][1]);
  }
  EXPECT_EQ(ascending[1][1], ascending[0][1]);
  perspectiveView = 0;
}

}  // namespace
