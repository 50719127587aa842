// The delete-control-line tool: the line chosen under the mouse with its mirror images, the pairs a
// deletion removes, patches too small to keep, and the select form of the click.

#include "view/control_line_deletion.h"

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "render/gizmo_scene.h"
#include "tests/model/patch_model.h"
#include "tests/view/stacked_sheets.h"
#include "ui/scene_tree_list.h"
#include "view/control_point_selection.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/pointer_state.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"
#include "view/view_press.h"

namespace {

// Patches on the integer grid in a scene of their own, seen through the identity camera.
class ControlLineDeletion : public ::testing::Test, public StackedSheets {
 protected:
  ControlLineDeletion() {
    // Registration is done once for the whole test program, so it is skipped when another test has
    // already filled the table.
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  void SetUp() override {
    currentScene = new Scene();
    // The model has to hang under the scene for its patches to get rows when the scene-tree list
    // is rebuilt.
    currentScene->children.value.append(model.get());
    currentScene->mode.value = kModellingModeBit;
    perspectiveView = 0;
    savedPixel = viewUnitsPerPixel;
    // A hundredth of a unit per pixel keeps pixel distances small beside the grid spacing of 1.
    viewUnitsPerPixel = 0.01f;
    savedTool = g_transformCP;
    g_transformCP = new TransformCP();
  }
  // Undoes the globals the tests touch. The tree rows go before the scene whose nodes they list.
  void TearDown() override {
    g_transformCP = savedTool;
    viewUnitsPerPixel = savedPixel;
    sceneTreeRows.releaseStorage();
    currentScene.release();
    selectedControlPoints.resize(0);
    selectedControlPointStarts.resize(0);
    accumulateSelection = false;
    resetHoverState();
    editDragActive = false;
    mouseViewPosition = {};
    setViewCursorVisible(true);
  }
  // The tool armed on the model, the patch's row selected, the mouse moved to (x, y).
  void hoverWithToolAt(Node* selected, bool select, float x, float y) {
    // The list is rebuilt first because the selection looks up the patch's row in it. State 1 is
    // the armed tool; the hover raises it to 2 once a line is chosen, and a deleting click brings
    // it back to 0.
    rebuildSceneTreeList();
    selectSceneTreeRowOf(selected);
    lineDeletion.state = 1;
    lineDeletion.selectLinesInstead = select;
    lineDeletion.model = model.get();
    mouseViewPosition = {x, y, 0};
    // A failed ASSERT leaves only this helper; the calling test goes on, so it checks the chosen
    // lines itself.
    ASSERT_TRUE(hoverControlLine());
  }
  static bool hoverControlLine() {
    // The hover pass of the 3D view recomputes the mouse from the pointer; keep the test's point.
    const Vec3<float> at = mouseViewPosition;
    g_mouseX = g_mouseY = -1;
    const bool taken = hover3DViewTools(pointerNow());
    mouseViewPosition = at;
    // The hover pass chose its lines at the pointer's position, so the choice is made again at the
    // restored point.
    deletePreviewPassAgain();
    return taken;
  }
  static void deletePreviewPassAgain() {
    if (auto* m = dynamic_cast<Quiltex*>(lineDeletion.model.get())) deletePreviewPass(*m);
  }
  // Lists the x values of the first row. The patches lie on the integer grid, so each value names
  // the original column it came from, and the list shows which columns survived a deletion.
  static std::vector<float> columnXs(const NurbsPatch& patch) {
    std::vector<float> xs;
    for (int c = 0; c < int(patch.dim.value.x); ++c) xs.push_back(patch.designPoint.value[unsigned(c)].x);
    return xs;
  }

  float savedPixel = 0.01f;
  Ptr<TransformCP> savedTool;
};

TEST_F(ControlLineDeletion, AClickDeletesTheChosenColumnWithItsNeighbour) {
  NurbsPatch& patch = addPatch("sheet", 5, 5);
  prepare();
  ASSERT_EQ(model->cp.value.count, 25);
  hoverWithToolAt(&patch, false, 1, 0.5f);
  ASSERT_EQ(lineDeletion.state, 2);
  // An entry holds the patch, the line's number, whether it is a row, and the shift of the pair to
  // delete. Here the mouse at x = 1 picks column 1.
  ASSERT_EQ(lineDeletion.chosenLines, (M_<DelCtrlLn>{{&patch, 1, false, 0}}));
  leftButtonDown3D(pointerNow());
  // Columns go in pairs: 1 and 2 leave, and 5 - 2 = 3 remain.
  EXPECT_EQ(patch.dim.value, (Vec2<float>{3, 5}));
  EXPECT_EQ(columnXs(patch), (std::vector<float>{0, 3, 4}));
  // A quadratic spline has three more knots than control points in its direction.
  EXPECT_EQ(patch.uKnot.value.count, 3 + 3);
  EXPECT_EQ(lineDeletion.state, 0);
  EXPECT_EQ(lineDeletion.chosenLines.count, 0);
  EXPECT_EQ(model->cp.value.count, 15) << "the two columns' points leave the shared list";
  // The patch's indices have to be renumbered for the shortened shared list, so each one is
  // followed back to its point and compared.
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(model->cp.value[unsigned(patch.cpIndex.value[unsigned(i)])], patch.point.value[unsigned(i)]) << i;
}

// A chosen column goes on through the cage into the sheets joined at its ends, one line a sheet
// (the seams join columns 1 to 3); column 0, which no seam face holds, stays alone. The click then
// takes the pair out of every sheet.
TEST_F(ControlLineDeletion, AChosenLineGoesOnIntoTheJoinedPatches) {
  stackThree();
  hoverWithToolAt(a, false, 0, 0.5f);
  EXPECT_EQ(lineDeletion.chosenLines, (M_<DelCtrlLn>{{a, 0, false, 0}}));
  hoverWithToolAt(b, false, 1, 4.5f);
  EXPECT_EQ(lineDeletion.chosenLines, (M_<DelCtrlLn>{{b, 1, false, 0}, {c, 1, false, 0}, {a, 1, false, 0}}))
      << "picked in the middle sheet: up into c, then down into a";
  hoverWithToolAt(a, false, 1, 0.5f);
  ASSERT_EQ(lineDeletion.chosenLines, (M_<DelCtrlLn>{{a, 1, false, 0}, {b, 1, false, 0}, {c, 1, false, 0}}));
  leftButtonDown3D(pointerNow());
  for (NurbsPatch* sheet : {a, b, c}) EXPECT_EQ(sheet->dim.value, (Vec2<float>{3, 5})) << sheet->name.text();
}

TEST_F(ControlLineDeletion, TheLastPairAndTwoLinesOfOnePatchGoAsPairs) {
  NurbsPatch& patch = addPatch("sheet", 7, 5);
  prepare();
  // Columns run from 0 to 6. Column 4 can go with 5 after it, but 5 would take the end column 6,
  // so its pair moves back by one to 4 and 5.
  M_<DelCtrlLn> lines{{&patch, 4, false, 0}, {&patch, 5, false, 0}};
  prepareLineDeletion(*model, lines);
  EXPECT_EQ(lines[0u].shift, 0);
  EXPECT_EQ(lines[1u].shift, -1) << "the column after it is the last";
  M_<DelCtrlLn> rows{{&patch, 4, true, 0}};
  prepareLineDeletion(*model, rows);
  EXPECT_EQ(rows[0u].shift, -1) << "the last row goes with the one before it";

  M_<DelCtrlLn> two{{&patch, 1, false, 0}, {&patch, 3, false, 0}};
  prepareLineDeletion(*model, two);
  // Collects the patches that a deletion would leave too small. Three columns remain here, which
  // is enough.
  M_<NurbsPatch*> doomed;
  // The first line takes columns 1 and 2. Column 3 then has the number 3 - 2 = 1 and takes the old
  // 3 and 4 with it, which leaves 0, 5 and 6.
  deleteLinesFromPatches(two, nullptr, doomed);
  EXPECT_EQ(columnXs(patch), (std::vector<float>{0, 5, 6})) << "the second line moved down by 2 and went too";
  EXPECT_EQ(doomed.count, 0);
}

TEST_F(ControlLineDeletion, APatchTooSmallGoesWithItsRowsAndSharedNeighboursShiftThePair) {
  NurbsPatch& keep = addPatch("keep", 5, 3);
  NurbsPatch& small = addPatch("small", 3, 5);
  prepare();
  rebuildSceneTreeList();
  const int rowsBefore = sceneTreeRows.count;
  // Sets by hand what a hover would leave behind: a chosen line and state 2. A pair out of three
  // columns leaves one, too few for a patch, so the whole patch goes.
  lineDeletion.chosenLines.append({&small, 1, false, 0});
  lineDeletion.state = 2;
  deleteChosenLines();
  EXPECT_EQ(model->build.value.count, 1);
  EXPECT_EQ(model->build.value[0u].get(), &keep);
  EXPECT_EQ(sceneTreeRows.count, rowsBefore - 1) << "its scene-tree row went";
  EXPECT_EQ(sceneTreeRowOf(&keep) >= 0, true);

  // Two patches are joined where they hold the same shared index. 99 is beyond the real points, so
  // nothing else can match it. Column 2 becomes a joined one, and the pair for column 1 moves back
  // to columns 0 and 1.
  keep.cpIndex.value[2u] = 99;
  Ptr<NurbsPatch> other = new NurbsPatch();
  other->cpIndex.value = {99};
  model->patches.append(other.get());
  M_<DelCtrlLn> joined{{&keep, 1, false, 0}};
  prepareLineDeletion(*model, joined);
  EXPECT_EQ(joined[0u].shift, -1) << "the column after it is joined to another patch";
  // The extra patch was added for the join check alone and is taken out again.
  model->patches.resize(model->patches.count - 1);
}

// In a model that keeps its meshes, a patch the deletion takes out leaves no triangle or vertex of
// its own in the part it meshed: the next update would place those vertices on the lost patch.
TEST_F(ControlLineDeletion, APatchThatGoesTakesTheVerticesItLaidInAMeshKeepingModel) {
  Part& skin = addTop("skin", 0);
  NurbsPatch& keep = addPatch("keep", 5, 3);
  NurbsPatch& small = addPatch("small", 3, 5);
  // Both patches mesh into the same part, so the part holds vertices of each and the deletion has
  // to separate them.
  for (NurbsPatch* patch : {&keep, &small}) addStem(*patch, skin, 2, 2);
  Ptr<ColorEffect> colours = new ColorEffect();
  model->effect.set(colours.get());
  prepare();
  model->bnspe.set(true);
  model->runBuildCycle();
  // Counts the part's vertices that were laid by the given patch; vertexPatches names the patch
  // for each vertex.
  auto laidBy = [&](const NurbsPatch* patch) {
    int n = 0;
    for (const NurbsPatch* owner : skin.vertexPatches) n += owner == patch;
    return n;
  };
  // Without vertices from both patches beforehand, the zero expected after the deletion would
  // prove nothing.
  ASSERT_GT(laidBy(&small), 0);
  ASSERT_GT(laidBy(&keep), 0);
  rebuildSceneTreeList();
  const Ptr<Node> gone(&small);  // held, so the check below compares with a live address
  lineDeletion.chosenLines.append({&small, 1, false, 0});
  lineDeletion.state = 2;
  deleteChosenLines();
  ASSERT_EQ(model->build.value.count, 1);
  EXPECT_EQ(laidBy(&small), 0) << "the lost patch's vertices went with it";
  EXPECT_GT(laidBy(&keep), 0) << "the kept patch's stay";
  // A corner names the part that owns its vertex and the index there, so the check follows each
  // corner to the patch behind it.
  for (const S_Triangle& triangle : skin.triangles)
    for (const S_Corner& corner : triangle.corners)
      EXPECT_NE(corner.owner->vertexPatches[unsigned(corner.vertex)], &small);
  model->evaluatePatchVertices();  // the update's pass over the kept vertices
}

TEST_F(ControlLineDeletion, MirroredPatchesChooseTheMirrorImageToo) {
  NurbsPatch& self = addPatch("self", 7, 3);
  self.mirror.value = true;
  NurbsPatch& left = addPatch("left", 5, 3);
  NurbsPatch& right = addPatch("right", 5, 3);
  left.mirror.value = right.mirror.value = true;
  prepare();
  left.mirrorPartner = &right;
  right.mirrorPartner = &left;
  // In a self-mirrored patch of n columns, column c mirrors to n - 1 - c: column 1 of seven goes
  // to 5, and column 3 to itself. A row of a patch with a partner mirrors to the same row of the
  // partner.
  lineDeletion.chosenLines = {{&self, 1, false, 0}, {&self, 3, false, 0}, {&left, 2, true, 0}};
  // Neither column 5 of self nor row 2 of right is among the chosen lines yet.
  EXPECT_FALSE(linesHaveMirrors());
  addMirroredLines();
  EXPECT_EQ(lineDeletion.mirroredLines, (M_<DelCtrlLn>{{&right, 2, true, 0}, {&self, 5, false, 0}}))
      << "the centre column is its own mirror";
  lineDeletion.chosenLines = {{&self, 1, true, 0}};
  EXPECT_TRUE(linesHaveMirrors()) << "a row of a self-mirrored patch is its own mirror";
}

TEST_F(ControlLineDeletion, InSelectModeTheClickSelectsTheRingAndAccumulates) {
  NurbsPatch& patch = addPatch("sheet", 3, 3);
  prepare();
  selectedControlPoints.append(ControlPoint{&patch, 8});
  // The starts run parallel to the selected points, so a point selected by hand needs its start
  // position as well.
  selectedControlPointStarts.append({2, 2, 0});
  accumulateSelection = true;
  hoverWithToolAt(&patch, true, 0.5f, 1);
  ASSERT_EQ(lineDeletion.chosenLines, (M_<DelCtrlLn>{{&patch, 1, true, 0}}));
  leftButtonDown3D(pointerNow());
  ASSERT_EQ(selectedControlPoints.count, 4);
  // Row 1 of a patch three points wide is 3, 4 and 5. Point 8 was selected before and stays
  // because the selection accumulates, yet it is listed last.
  const int expected[] = {3, 4, 5, 8};  // in the model's control-point order
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(selectedControlPoints[unsigned(k)].node, &patch);
    EXPECT_EQ(selectedControlPoints[unsigned(k)].index, expected[k]);
  }
  EXPECT_EQ(selectedControlPointStarts.count, 4);
  EXPECT_EQ(patch.dim.value, (Vec2<float>{3, 3})) << "nothing is deleted";
  // The chosen lines are still there after a selecting click. Point 4 lies on row 1, point 1 on
  // row 0.
  EXPECT_TRUE(isPointOnChosenLine(patch, 4, lineDeletion.chosenLines));
  EXPECT_FALSE(isPointOnChosenLine(patch, 1, lineDeletion.chosenLines));
}

// The chosen lines show in the cage's point colours: red in select mode (mirror images not), blue for
// deletion with their mirror images; every other point cyan, each move starting afresh.
TEST_F(ControlLineDeletion, TheChosenLinesAreColouredInTheCage) {
  NurbsPatch& sheet = addPatch("sheet", 3, 3);
  NurbsPatch& twin = addPatch("twin", 3, 3);
  prepare();
  // The cage's nodes are global, so they are swapped for empty ones here and put back at the end.
  const Ptr<Coordinate> savedCoord = g_cageCoord;
  const Ptr<Color> savedColor = g_cageColor;
  const Ptr<IndexedLineSet> savedLines = g_cageLines;
  g_cageCoord = new Coordinate();
  g_cageColor = new Color();
  g_cageLines = new IndexedLineSet();
  // One colour for each of the 9 + 9 points of the two patches.
  g_cageColor->color.value.resize(18);
  // The cage has one colour list for all patches, in which a patch's points begin at its
  // firstPointIndex.
  auto colourOf = [&](const NurbsPatch& patch, int i) {
    return g_cageColor->color.value[unsigned(patch.firstPointIndex + i)];
  };
  const Color3f red{1, 0, 0}, blue{0, 0, 1}, cyan{0, 1, 1};

  hoverWithToolAt(&sheet, true, 0.5f, 1);
  ASSERT_EQ(lineDeletion.chosenLines, (M_<DelCtrlLn>{{&sheet, 1, true, 0}}));
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(colourOf(sheet, i), i / 3 == 1 ? red : cyan) << i;
    EXPECT_EQ(colourOf(twin, i), cyan) << i;
  }

  // Column 0 is points 0, 3 and 6, while the hover had coloured 3, 4 and 5. Point 4 belongs to the
  // old line alone, so it shows whether the colours were reset.
  lineDeletion.chosenLines = {{&sheet, 0, false, 0}};
  lineDeletion.mirroredLines = {{&twin, 2, false, 0}};
  showChosenLines(*model);
  EXPECT_EQ(colourOf(sheet, 4), cyan) << "the row of the last move is forgotten";
  EXPECT_EQ(colourOf(sheet, 3), red);
  EXPECT_EQ(colourOf(twin, 5), cyan) << "select mode leaves the mirror images";
  lineDeletion.selectLinesInstead = false;
  showChosenLines(*model);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(colourOf(sheet, 3 * r), blue) << r;
    EXPECT_EQ(colourOf(twin, 3 * r + 2), blue) << r;
    EXPECT_EQ(colourOf(twin, 3 * r + 1), cyan) << r;
  }
  g_cageCoord = savedCoord;
  g_cageColor = savedColor;
  g_cageLines = savedLines;
}

TEST_F(ControlLineDeletion, SortingByPatchOrderPutsTheEarliestFirst) {
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 3, 3);
  NurbsPatch& c = addPatch("c", 3, 3);
  prepare();
  // The expected order is the one in which the patches were added to the model, whatever their
  // order in this list.
  M_<NurbsPatch*> patches{&c, &a, &b};
  sortPatchesByOrder(patches);
  EXPECT_EQ(patches, (M_<NurbsPatch*>{&a, &b, &c}));
}

}  // namespace
