// The control column and stave commands by their keys and menu entries: Ctrl D's unlink and region
// clearing, Ctrl Q's column paste, "rotate control staves" and "calc lathe weights".

#include "modelling/control_column_commands.h"

#include <cmath>
#include <numbers>

#include "app/scene_tree_context_menu.h"
#include "app/tool_bar_menus.h"
#include "commands/undo_redo.h"
#include "core/edit_mode.h"
#include "tests/modelling/patch_keys.h"

namespace {

using ControlColumnCommands = PatchKeysTest;

// The patch gives its columns the heights 0, 1, 2 and so on, so a column's z shows both which
// column it was and what weight it was multiplied by. A new model is made for each case, so
// weights from one column count can't carry over into the next.
TEST_F(ControlColumnCommands, CalcLatheWeightsGivesOddColumnsTheArcWeight) {
  const struct {
    int columns;
    // The odd weights fit cos(2π / (columns - 1)): 9 columns give cos(π/4), about 0.707, and 3
    // columns give cos(π) = -1. With one column there is only column 0, which is even, so the odd
    // value in that case is never compared.
    float odd;
  } cases[] = {{9, std::cos(std::numbers::pi_v<float> / 4)}, {3, -1}, {1, 1}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.columns);
    model = new Quiltex();
    NurbsPatch& patch = addPatch("lathe", entry.columns, 2, [](int c, int) { return float(c); });
    open();
    select(patch);
    chooseFromMenu(buildSceneTreeMenu, "calc lathe weights");
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < entry.columns; ++c) {
        const int i = r * entry.columns + c;
        const float w = c % 2 == 0 ? 1 : entry.odd;
        EXPECT_NEAR(patch.weight.value[unsigned(i)], w, 1e-6f);
        // Points are stored multiplied by their weight, so a new weight has to rescale the point
        // too. With 9 columns, column 3 goes from z = 3 to about 2.121.
        EXPECT_NEAR(patch.point.value[unsigned(i)].z, w * float(c), 1e-5f);
        EXPECT_NEAR(model->cw.value[unsigned(patch.cpIndex.value[unsigned(i)])], w, 1e-6f) << "the model follows";
      }
  }
}

TEST_F(ControlColumnCommands, TwoStaveRotationsBringColumnFourToTheFrontOfAClosedRing) {
  // A ring of 9 columns whose last column closes onto the first; the twin turns alike.
  auto ring = [](int c, int) { return float(c % 8); };
  NurbsPatch& patch = addPatch("r_ring", 9, 2, ring);
  NurbsPatch& twin = addPatch("l_ring", 9, 2, ring);
  patch.mirror.value = twin.mirror.value = true;
  open();
  // The partners have to be linked before the command runs: only one ring is selected, yet both
  // are expected to turn.
  model->linkMirrorPartners();
  select(patch);
  chooseFromMenu(buildSceneTreeMenu, "rotate control staves");
  chooseFromMenu(addPatchMenuItems, "rotate control staves");
  for (NurbsPatch* each : {&patch, &twin})
    for (int r = 0; r < 2; ++r) {
      // Two rotations together advance the ring by four columns, so old column 4 comes first and
      // old column 5 follows it. Columns 0 and 8 must both show 4, or the ring would open at its
      // seam.
      EXPECT_EQ(each->point.value[unsigned(r * 9)].z, 4);
      EXPECT_EQ(each->point.value[unsigned(r * 9 + 8)].z, 4) << "the ring stays closed";
      EXPECT_EQ(each->point.value[unsigned(r * 9 + 1)].z, 5);
    }
  // Reloading overwrites the patch's points with the model's shared ones. A rotation that had
  // changed only the patch would fall back to z = 0 here.
  model->loadAllPatchPoints();
  EXPECT_EQ(patch.point.value[0u].z, 4) << "the shared points follow";
}

TEST_F(ControlColumnCommands, CtrlQPastesTheCopiedColumnsProfileAndKeepsX) {
  NurbsPatch& source = addPatch("source", 3, 5, [](int c, int r) { return float(100 + 10 * r + c); });
  NurbsPatch& shortSource = addPatch("short", 3, 2, [](int c, int r) { return float(200 + 10 * r + c); });
  NurbsPatch& target = addPatch("target", 4, 5);
  open();
  const M_<Vec3<float>> before = target.point.value;

  target.editPositions.resize(0);
  copiedRow = findSceneTreeItemIndex(&source);
  // Only the column of the copied point counts: 7 % 3 = 1 in the three-column source. The z values
  // encode row and column, so row 2 of that column reads 121.
  copiedControlPointIndex = 7;  // column 1
  select(target);
  press(vkLetter('Q'), true);
  EXPECT_EQ(target.point.value, before) << "no current control point: nothing pasted";

  // In the four-column target, point 6 is row 1, column 2, and the paste covers that column in all
  // five rows, not just the point's own.
  target.editPositions.append(6);  // column 2
  press(vkLetter('Q'), true);
  for (int r = 0; r < 5; ++r) {
    const Vec3<float> p = target.point.value[unsigned(r * 4 + 2)];
    EXPECT_EQ(p.x, before[unsigned(r * 4 + 2)].x);
    EXPECT_EQ(p.y, float(r));
    EXPECT_EQ(p.z, float(100 + 10 * r + 1));
    EXPECT_EQ(target.point.value[unsigned(r * 4 + 1)], before[unsigned(r * 4 + 1)]);
  }

  // A source with fewer rows pastes only the rows it has.
  copiedRow = findSceneTreeItemIndex(&shortSource);
  copiedControlPointIndex = 0;
  press(vkLetter('Q'), true);
  EXPECT_EQ(target.point.value[2u].z, 200);
  EXPECT_EQ(target.point.value[6u].z, 210);
  // Row 2 lies beyond the two-row source, so it still holds 121 from the first paste.
  EXPECT_EQ(target.point.value[10u].z, 121);
  copiedRow = 0;
  copiedControlPointIndex = -1;
}

TEST_F(ControlColumnCommands, CtrlDUnlinksTheOneSelectedPointOrClearsTheLocksRegions) {
  NurbsPatch& patch = addPatch("p", 3, 3);
  open();
  // Point 4 has a link on each side of point 2's, so the order left behind shows which one went:
  // removing the last leaves 4, 2, while removing the first would leave 2, 4.
  model->links.append(Link{&patch, 4, 0, 0, 0.5f});
  model->links.append(Link{&patch, 2, 0, 0, 0.5f});
  model->links.append(Link{&patch, 4, 0, 1, 0.5f});
  select(patch);
  selectedControlPoints.append({&patch, 4});
  selectedControlPoints.append({&patch, 2});
  press(vkLetter('D'), true);
  EXPECT_EQ(model->links.count, 3) << "two selected points: nothing";

  selectedControlPoints.resize(1);
  press(vkLetter('D'), true);
  ASSERT_EQ(model->links.count, 2);
  EXPECT_EQ(model->links.data[0].point, 4) << "the last link of the point goes";
  EXPECT_EQ(model->links.data[1].point, 2);

  Ptr<Lock> lock = new Lock();
  lock->region.value = M_<int>{1, 2, 3};
  model->build.value.append(lock.get());
  // The lock was appended after the scene was opened, so the tree list is rebuilt before the lock
  // is selected.
  rebuildSceneTreeList();
  select(*lock);
  currentScene->mode.value |= kRegionModeBit;
  press(vkLetter('D'), true);
  EXPECT_EQ(lock->region.value.count, 0);
  EXPECT_EQ(model->links.count, 2);
}

}  // namespace
