// "done" of the line insert on a cylinder converted to patches: the new line goes into the side and
// the surface keeps its shape, its new points weighted as their neighbours and the side closed round.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/scene_tree_context_menu.h"
#include "builds/cylinder_cone_builds.h"
#include "commands/scene_tree_commands.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/change_path.h"
#include "model/line_plan.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "modelling/mesh_tool_options.h"
#include "modelling/patch_conversion.h"
#include "nodes/option_tools.h"
#include "nodes/setup_nodes.h"
#include "nurbs/nurbs_patch.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/menu.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_menu.h"
#include "view/control_line_click.h"

namespace {

// Drives the insert through the same globals the editor uses, so SetUp saves what it overwrites
// and TearDown restores it. A test first gets its model from convertedCylinder(), then hands one
// of its patches and a planned line to insertAlong(), and compares radiiOver() from before and
// after.
class CylinderLineInsert : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    installSceneTreeCommandItems();
    g_convertToPatch = new ConvertToPatch();
    previousAction = g_editorHooks.optionNodeAction;
    g_editorHooks.optionNodeAction = runPatchConversionAction;
    // These three change-tracking globals move with the edits a test makes; restoring them in
    // TearDown keeps those edits from showing in later tests.
    changeCount = g_changeCount;
    savedChangeCount = g_savedChangeCount;
    changedSinceSnapshot = g_changedSinceSnapshot;
  }
  void TearDown() override {
    // The pending records refer to patches of this test's scene, so they are dropped before the
    // base class tears down.
    cutInsertTool.clear();
    g_changeCount = changeCount;
    g_savedChangeCount = savedChangeCount;
    g_changedSinceSnapshot = changedSinceSnapshot;
    g_editorHooks.optionNodeAction = previousAction;
    g_convertToPatch.release();
    resetUserInterface();
    SceneTreeTest::TearDown();
  }

  // A default cylinder converted from the scene tree's menu: base cap, side, top cap.
  Quiltex& convertedCylinder() {
    open("DEF m Quiltex { skeleton [ DEF p Part { } ] build [ DEF c CylinderBuild { part USE p } ] }");
    updateSceneAfterLoad(*currentScene);
    rebuildSceneTreeList();
    // Taken before the conversion and returned after it: the menu command changes the patches of
    // this same model node.
    Quiltex& model = static_cast<Quiltex&>(*rowNode(rowNamed("m")));
    // The menu is built for the selected row, so the selection has to come before
    // buildSceneTreeMenu().
    currentScene->selLine.value = rowNamed("c");
    Ptr<Menu> menu = new Menu;
    buildSceneTreeMenu(*menu);
    // A missing entry goes unreported here; the caller's check for three patches is what fails
    // then.
    for (const Ptr<MenuItem>& item : menu->items)
      if (item->caption == "convert to patch") item->act();
    runUpdateStep();
    return model;
  }

  // The planned line as a click leaves it, then the insert panel's "done".
  static void insertAlong(NurbsPatch& patch, const Insert& record) {
    // The conversion added patches since the list was last built, and the patch needs a row before
    // it can be selected.
    rebuildSceneTreeList();
    selectSceneTreeRowOf(&patch);
    // Clearing comes first, so that the record appended below is the only planned line. Mode 4
    // with cutMode off is the state in which the panel waits for "done" on an insert.
    cutInsertTool.clear();
    cutInsertTool.cutMode = false;
    cutInsertTool.mode = 4;
    cutInsertTool.pending.append(record);
    auto* done = dynamic_cast<InsertComplete*>(controlLineCompletionNode(false));
    // A failed ASSERT leaves only this helper; the test itself goes on and stops at its check of
    // the new dimensions.
    ASSERT_NE(done, nullptr);
    done->done.set(true);
    runUpdateStep();
  }

  // The side's distance from the axis over a grid of its surface.
  static std::vector<float> radiiOver(NurbsPatch& side) {
    std::vector<float> radii;
    // Nine by five samples at fixed fractions of u and v, 45 in all, so the lists from before and
    // after compare place by place although the number of control points differs.
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 4; ++j) {
        const Vec3<float> p = side.pointAtUV(i / 8.0f, j / 4.0f);
        // The cylinder stands along y, so the distance from its axis uses x and z alone.
        radii.push_back(std::hypot(p.x, p.z));
      }
    return radii;
  }

  bool (*previousAction)(Node*, int) = nullptr;
  int changeCount = 0, savedChangeCount = 0;
  bool changedSinceSnapshot = false;
};

TEST_F(CylinderLineInsert, ARowOrColumnPutIntoTheSideKeepsTheCylindersShape) {
  struct Case {
    const char* name;
    bool alongColumn;
    int line, from, to;
    float tolerance;  // a row adds nothing to the straight side; a new column moves its arc outward
  };
  for (const Case& c :
       {Case{"row round the side", false, 1, 3, 8, 1e-4f}, Case{"column up the side", true, 3, 0, 2, 0.1f}}) {
    SCOPED_TRACE(c.name);
    // Each case converts a new cylinder, so the column case does not start from the side the row
    // case has changed.
    Quiltex& model = convertedCylinder();
    ASSERT_EQ(model.patches.count, 3);
    NurbsPatch& side = *model.patches[1u];
    ASSERT_EQ(side.dim.value, (Vec2<float>{9, 3}));
    const std::vector<float> before = radiiOver(side);
    // Read before the insert, which fills side.weight with the new grid's values.
    const M_<float> weightsBefore = side.weight.value;

    Insert record;
    record.patch = &side;
    record.alongColumn = c.alongColumn;
    record.line = c.line;
    record.t = 0.5f;
    record.ascending = true;
    record.from = c.from;
    record.to = c.to;
    insertAlong(side, record);

    // One planned line adds two lines of points: 9 x 3 becomes 9 x 5 for a row and 11 x 3 for a
    // column.
    ASSERT_EQ(side.dim.value, c.alongColumn ? (Vec2<float>{11, 3}) : (Vec2<float>{9, 5}));
    const std::vector<float> after = radiiOver(side);
    for (std::size_t k = 0; k < after.size(); ++k) EXPECT_NEAR(after[k], before[k], c.tolerance) << k;
    for (int i = 0; i < side.weight.value.count; ++i) EXPECT_GT(side.weight.value[unsigned(i)], 0.4f) << i;
    const int u = int(side.dim.value.x);
    // Points are stored row by row, so row r starts at r * u and ends at r * u + u - 1. With 11
    // columns, row 1 runs from 11 to 21, and both ends must be the same model point.
    for (int r = 0; r < int(side.dim.value.y); ++r)
      EXPECT_EQ(side.cpIndex.value[unsigned(r * u)], side.cpIndex.value[unsigned(r * u + u - 1)])
          << "row " << r << " closes round the seam";
    if (!c.alongColumn) {
      // The new rows 2 and 3 follow old row 1, whose weights began at index u. A row insert leaves
      // u at 9, so the same u serves for both the old and the new array.
      for (int r : {2, 3})
        for (int k = 0; k < u; ++k)
          EXPECT_FLOAT_EQ(side.weight.value[unsigned(r * u + k)], weightsBefore[unsigned(u + k)]) << r << " " << k;
    }
  }
}

}  // namespace
