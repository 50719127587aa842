// "convert to patch" from the modelling tool bar and the scene tree's menu: builds turned into free
// patches on the model's shared control points, re-converted at each option edit, their cages linked
// where the surface closes.

#include "model/change_path.h"
#include "modelling/patch_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/scene_tree_context_menu.h"
#include "app/tool_bar_menus.h"
#include "app/tool_bars.h"
#include "builds/bendy_lathe.h"
#include "builds/box_rectangle_builds.h"
#include "builds/cage_linking.h"
#include "builds/color_sweep.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/group_build.h"
#include "builds/hair.h"
#include "builds/nurbs_lathe.h"
#include "builds/sphere_torus_builds.h"
#include "builds/subdivision_build.h"
#include "commands/scene_tree_commands.h"
#include "commands/selection_state.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/field_by_name.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/cage_stitching.h"
#include "model/cage_table.h"
#include "model/line_plan.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/mesh_tool_options.h"
#include "modelling/patch_line_conversion.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/write_node.h"
#include "tests/app/mode_tool_bar_press.h"
#include "tests/model/cage_digest.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/field_button.h"
#include "ui/menu.h"
#include "ui/scene_tree_menu.h"
#include "ui/tool_bar.h"
#include "view/complete_line_preview.h"
#include "view/control_line_click.h"

namespace {

// Runs the menu items and the tool bar button on small scenes given as text, then checks the nets,
// shared point indices, knots and stitched cages they leave. PatchConversion gives each test a
// fresh options node and puts the globals it saved back afterwards. A typical test opens a model,
// selects a row, converts it and edits fields of g_convertToPatch, and each edit converts again in
// place. The further fixtures derive from it and add the line insert tool, mid-point menus and
// line selection. Patch indices are row-major throughout: column c of row r is at r * u + c.
Vec3<float> mean(const Vec3<float>& a, const Vec3<float>& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// Tests change state that outlives them (the option hook, the change counters, the options node),
// so whatever SetUp replaces or saves has its counterpart in TearDown. A new global touched here
// needs the same pair.
class PatchConversion : public SceneTreeTest {
 protected:
  // The base fixture goes first and the options node is made new, so a test starts from the node's
  // default values and not from the last test's staves or bands.
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    installSceneTreeCommandItems();
    g_convertToPatch = new ConvertToPatch();
    // The old hook is read before it is overwritten; the other way round TearDown would put this
    // fixture's own action back.
    previousAction = g_editorHooks.optionNodeAction;
    g_editorHooks.optionNodeAction = runPatchConversionAction;
    // Conversions and field edits may count as changes to the scene. The three values are kept
    // here so that a test's edits don't make a later test see a modified scene.
    changeCount = g_changeCount;
    savedChangeCount = g_savedChangeCount;
    changedSinceSnapshot = g_changedSinceSnapshot;
  }
  // Undoes SetUp while the scene is still open; the base fixture's TearDown comes last for that
  // reason.
  void TearDown() override {
    g_changeCount = changeCount;
    g_savedChangeCount = savedChangeCount;
    g_changedSinceSnapshot = changedSinceSnapshot;
    editedArt.release();
    g_editorHooks.optionNodeAction = previousAction;
    // A conversion may disable fields on the options node. The flags are cleared while
    // g_convertToPatch still has a node, since the release on the next statement ends access to
    // its properties.
    for (Properties& field : g_convertToPatch->properties()) field.flags &= ~DISABLE;
    g_convertToPatch.release();
    g_menuSlotNode = nullptr;
    resetUserInterface();
    SceneTreeTest::TearDown();
  }
  // The model m with part p and the builds' text in its build list, as after a load.
  Quiltex& openModel(const std::string& builds) {
    // The part p stands before the build list, so the builds' text can refer to it with USE p. The
    // model is named m in each test, which is how later lookups find it.
    open(("DEF m Quiltex { skeleton [ DEF p Part { } ] build [ " + builds + " ] }").c_str());
    updateSceneAfterLoad(*currentScene);
    // The rows are rebuilt after the load step, because rowNamed and rowNode search this list.
    // Opening another model makes m mean the new one, so take the returned reference again after
    // each open.
    rebuildSceneTreeList();
    return static_cast<Quiltex&>(*rowNode(rowNamed("m")));
  }
  // Sets the selected row's index directly, without a click. The row must already be in the list,
  // so a node added since the last rebuild can't be selected this way.
  static void select(const char* name) { currentScene->selLine.value = rowNamed(name); }
  // "convert to patch" of the selected row's scene-tree menu.
  static void convertFromMenu() {
    // Builds the menu for the row that select chose and runs the first item with the caption, then
    // returns at once. Call select first, as the menu's items depend on the selected node.
    Ptr<Menu> menu = new Menu;
    buildSceneTreeMenu(*menu);
    for (const Ptr<MenuItem>& item : menu->items)
      if (item->caption == "convert to patch") return item->act();
    // Reached only when no item has the caption. FAIL leaves this helper but not the calling test,
    // whose later checks still run and may fail as well.
    FAIL() << "no convert to patch";
  }
  // The index follows model.patches and is not checked here. For a cylinder 0 and 2 are the caps
  // and 1 is the side; for a cone 0 is the cap and 1 the side.
  static NurbsPatch& patchAt(Quiltex& model, int i) { return *model.patches[unsigned(i)]; }
  // The case's builds opened, its build converted from the menu and edited to the case's resolution.
  template <class Case>
  Quiltex& convertAndEdit(const Case& c) {
    // Converts three times: from the menu at the starting resolution, after the staves edit and
    // after the bands edit. The exactness tests compare digests taken at the end of just this
    // sequence, so a changed order of edits could change their numbers.
    Quiltex& model = openModel(c.builds);
    select(c.selected);
    convertFromMenu();
    runUpdateStep();  // each edit is followed by a frame
    g_convertToPatch->control_staves.set(c.staves);
    runUpdateStep();
    g_convertToPatch->control_bands.set(c.bands);
    runUpdateStep();
    return model;
  }
  // The patch's design point from the model's shared list through cpIndex.
  static Vec3<float> sharedPoint(Quiltex& model, NurbsPatch& patch, int i) {
    // The shared list holds each point multiplied by its weight, so the position is the stored
    // triple divided by w. A stored (2, 0, 4) with weight 2 is the point (1, 0, 2). The weight
    // must not be zero.
    const unsigned k = unsigned(patch.cpIndex.value[unsigned(i)]);
    const float w = model.cw.value[k];
    const Vec3<float> p = model.cp.value[k];
    return {p.x / w, p.y / w, p.z / w};
  }

  // What SetUp found in the globals, held until TearDown writes it back.
  bool (*previousAction)(Node*, int) = nullptr;
  int changeCount = 0, savedChangeCount = 0;
  bool changedSinceSnapshot = false;
};

// "done" of the line insert on a converted cylinder: the new line goes into the side and the surface
// keeps its shape, its new points weighted as their neighbours and the side closed round.
class ConvertedCylinderInsert : public PatchConversion {
 protected:
  // The tool's pending record holds a plain pointer to a patch of the test's scene. It is cleared
  // before the base TearDown, so no record is left pointing at a patch that has gone.
  void TearDown() override {
    cutInsertTool.clear();
    PatchConversion::TearDown();
  }
  // The planned line as a click leaves it, then the insert panel's "done".
  static void insertAlong(NurbsPatch& patch, const Insert& record) {
    // The conversion replaced nodes in the model, so the rows are rebuilt before the new patch is
    // looked up and selected.
    rebuildSceneTreeList();
    selectSceneTreeRowOf(&patch);
    // Drops any record from an earlier pass; the panel's "done" then finds just the one appended
    // below.
    cutInsertTool.clear();
    cutInsertTool.cutMode = false;
    cutInsertTool.mode = 4;
    cutInsertTool.pending.append(record);
    // The cast gives null when the completion node is of another kind, for instance if the tool
    // were still in cut mode. The assertion then ends only this helper.
    auto* done = dynamic_cast<InsertComplete*>(controlLineCompletionNode(false));
    ASSERT_NE(done, nullptr);
    // Setting the field stands for the press of "done"; the frame that follows lets the insert and
    // the rebuild take effect before the caller measures the side.
    done->done.set(true);
    runUpdateStep();
  }
  // The side's distance from the axis over a grid of its surface.
  static std::vector<float> radiiOver(NurbsPatch& side) {
    // Samples 9 x 5 = 45 points in a fixed order, point (i, j) at index 5i + j, so lists taken
    // before and after an insert can be compared entry by entry.
    std::vector<float> radii;
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 4; ++j) {
        // The cylinder's axis is y, so the distance from it uses x and z only. Both parameters run
        // from 0 to 1.
        const Vec3<float> p = side.pointAtUV(float(i) / 8, float(j) / 4);
        radii.push_back(std::hypot(p.x, p.z));
      }
    return radii;
  }
};

TEST_F(ConvertedCylinderInsert, ARowOrColumnPutIntoTheSideKeepsTheCylindersShape) {
  // One pass inserts a row and the other a column. The fields from line to to are copied into the
  // insert record as they are.
  struct Case {
    const char* name;
    bool alongColumn;
    int line, from, to;
    float tolerance;  // a row adds nothing to the straight side; a new column moves its arc outward
  };
  for (const Case& c :
       {Case{"row round the side", false, 1, 3, 8, 1e-4f}, Case{"column up the side", true, 3, 0, 2, 0.1f}}) {
    SCOPED_TRACE(c.name);
    Quiltex& model = openModel("DEF c CylinderBuild { part USE p }");
    select("c");
    convertFromMenu();
    runUpdateStep();
    // A cylinder gives three patches, and index 1 is its side.
    ASSERT_EQ(model.patches.count, 3);
    NurbsPatch& side = patchAt(model, 1);
    // Four control staves give 2 x 4 + 1 = 9 columns and one band gives 2 x 1 + 1 = 3 rows.
    ASSERT_EQ(side.dim.value, (Vec2<float>{9, 3}));
    // The radii and the weights are taken before the insert changes the side, as the same patch is
    // measured again afterwards.
    const std::vector<float> before = radiiOver(side);
    const M_<float> weightsBefore = side.weight.value;

    // Describes a line halfway (t 0.5) beside row 1 over columns 3 to 8, or beside column 3 over
    // rows 0 to 2, in the form in which a click would leave it.
    Insert record;
    record.patch = &side;
    record.alongColumn = c.alongColumn;
    record.line = c.line;
    record.t = 0.5f;
    record.ascending = true;
    record.from = c.from;
    record.to = c.to;
    insertAlong(side, record);

    // One inserted line adds two to the count it crosses: 3 rows become 5, or 9 columns become 11.
    // The count stays odd, as the 2n + 1 layout of the nets needs.
    ASSERT_EQ(side.dim.value, c.alongColumn ? (Vec2<float>{11, 3}) : (Vec2<float>{9, 5}));
    const std::vector<float> after = radiiOver(side);
    for (std::size_t k = 0; k < after.size(); ++k) EXPECT_NEAR(after[k], before[k], c.tolerance) << k;
    // A floor for all weights, old and new; a new point left with weight zero would fail here even
    // if the sampled radii happened to agree.
    for (int i = 0; i < side.weight.value.count; ++i) EXPECT_GT(side.weight.value[unsigned(i)], 0.4f) << i;
    const int u = int(side.dim.value.x);
    // First and last column must name the same shared point in each row, the new rows included, or
    // the side could be pulled open at the seam.
    for (int r = 0; r < int(side.dim.value.y); ++r)
      EXPECT_EQ(side.cpIndex.value[unsigned(r * u)], side.cpIndex.value[unsigned(r * u + u - 1)])
          << "row " << r << " closes round the seam";
    if (!c.alongColumn) {
      // The new rows 2 and 3 must carry the weights of the old middle row 1, found at u + k in the
      // old list. This holds only for the row insert, where u is still 9 and the old index
      // arithmetic applies.
      for (int r : {2, 3})
        for (int k = 0; k < u; ++k)
          EXPECT_FLOAT_EQ(side.weight.value[unsigned(r * u + k)], weightsBefore[unsigned(u + k)]) << r << " " << k;
    }
  }
}

// Checks the tree first and the net second: a group takes the sphere's place in the build list and
// holds the patch, which becomes the selected node.
TEST_F(PatchConversion, ASphereBecomesAStitchedPatchInAGroupOnItsPart) {
  Quiltex& model = openModel("DEF s SphereBuild { part USE p staves 8 bands 4 }");
  select("s");
  convertFromMenu();

  ASSERT_EQ(model.build.value.count, 1);
  auto* group = dynamic_cast<GroupBuild*>(model.build.value[0u].get());
  ASSERT_NE(group, nullptr) << "the sphere's place holds a GroupBuild";
  EXPECT_EQ(group->part.value.get(), rowNode(rowNamed("p")));
  ASSERT_EQ(group->build.value.count, 1);
  auto* patch = dynamic_cast<NurbsPatch*>(group->build.value[0u].get());
  ASSERT_NE(patch, nullptr);
  // With no other build to derive it, the patch names itself as owner; the group is only its
  // parent in the list.
  EXPECT_EQ(patch->ownerBuild, patch) << "the patch is its own build";
  EXPECT_EQ(selectedNodeIfAny(), patch);

  // 2 x 4 + 1 = 9 columns and 2 x 3 + 1 = 7 rows.
  ASSERT_EQ(patch->dim.value, (Vec2<float>{9, 7})) << "4 control staves and 3 bands";
  const int u = 9, v = 7;
  // All nine columns of the first row name one shared index, and so do those of the last row.
  // Moving a pole therefore moves one point and can't tear the surface there.
  for (int c = 1; c < u; ++c) {
    EXPECT_EQ(patch->cpIndex.value[unsigned(c)], patch->cpIndex.value[0u]) << "one point at the first pole";
    EXPECT_EQ(patch->cpIndex.value[unsigned((v - 1) * u + c)], patch->cpIndex.value[unsigned((v - 1) * u)]);
  }
  for (int r = 0; r < v; ++r)
    EXPECT_EQ(patch->cpIndex.value[unsigned(r * u)], patch->cpIndex.value[unsigned(r * u + u - 1)])
        << "the seam is shared in row " << r;
  // The list has a place for each of the 63 net points although far fewer are used: one for each
  // pole and 8 for each of the 5 rows between, at most 42. Sharing works by repeated indices, not
  // by shortening the list.
  EXPECT_EQ(model.cp.value.count, u * v) << "the points follow the start count";
  for (int i = 0; i < u * v; ++i) {
    // The shared list and the patch's own design points must agree, also where several net points
    // read the same shared entry.
    const Vec3<float> p = sharedPoint(model, *patch, i);
    const Vec3<float> q = patch->designPoint.value[unsigned(i)];
    EXPECT_NEAR(p.x, q.x, 1e-5f);
    EXPECT_NEAR(p.y, q.y, 1e-5f);
    EXPECT_NEAR(p.z, q.z, 1e-5f);
  }
}

// The free patch q comes first and holds 9 points. The sphere's points go after them, and a new
// conversion must replace only the part from that count on.
TEST_F(PatchConversion, EachOptionEditConvertsAgainFromTheStartCount) {
  Quiltex& model = openModel(
      "DEF q NurbsPatch { dim 3 3 uJoinEnds FALSE point [ 0 0 0 1 0 0 2 0 0 0 1 0 1 1 0 2 1 0 0 2 0 1 2 0 2 "
      "2 0 ] "
      "weight [ 1 1 1 1 1 1 1 1 1 ] } DEF s SphereBuild { part USE p }");
  select("s");
  PatchConversion::convertFromMenu();
  // Kept in a local to compare with later; each conversion cuts the shared list back to this many
  // points before it adds its own.
  const int start = g_convertToPatch->cagePointCountAtStart;
  EXPECT_EQ(start, 9) << "the free patch keeps its points below the start count";

  g_convertToPatch->control_staves.set(6);
  // Index 1, because q is patch 0. The reference is read again after further edits, so the test
  // also relies on a conversion reusing the patch node instead of making a new one.
  NurbsPatch& sphere = patchAt(model, 1);
  EXPECT_EQ(sphere.dim.value, (Vec2<float>{13, 7}));
  // Two edits and so two conversions, with no frame between them: 5 staves give 11 columns, 4
  // bands give 9 rows.
  g_convertToPatch->control_staves.set(5);
  g_convertToPatch->control_bands.set(4);
  EXPECT_EQ(sphere.dim.value, (Vec2<float>{11, 9}));
  // 9 + 99 = 108 points. If the points of the 13 x 7 or 11 x 7 nets had stayed in the list, the
  // count would be higher.
  EXPECT_EQ(model.cp.value.count, start + 11 * 9) << "only the last conversion's points are kept";

  // Switching the option off empties the patch's Stem list, and switching it on must bring the
  // Stem back, so the conversion has to keep it aside in between.
  g_convertToPatch->stem.set(false);
  EXPECT_EQ(sphere.stem.value.count, 0);
  g_convertToPatch->stem.set(true);
  EXPECT_EQ(sphere.stem.value.count, 1) << "the saved Stem comes back";
}

// Every two points of the converted faces at one place share one shared control point.
void expectOnePointPerPosition(Quiltex& model) {
  // Maps a place, in whole thousandths, to the shared indices found there. Rounding makes faces
  // that reach one corner by slightly different arithmetic meet under one key: 0.49998 and 0.50001
  // both give 500.
  std::map<std::tuple<int, int, int>, std::set<int>> byPosition;
  for (NurbsPatch* face : model.patches)
    for (int i = 0; i < face->cpIndex.value.count; ++i) {
      const Vec3<float> p = face->designPoint.value[unsigned(i)];
      const auto key = std::make_tuple(int(std::lround(p.x * 1000)), int(std::lround(p.y * 1000)),
                                       int(std::lround(p.z * 1000)));
      // Points of the same face count too. A set keeps equal indices once, so a size of one means
      // that all points at this place share.
      byPosition[key].insert(face->cpIndex.value[unsigned(i)]);
    }
  for (const auto& [position, indices] : byPosition)
    EXPECT_EQ(indices.size(), 1u) << "at " << std::get<0>(position) << " " << std::get<1>(position) << " "
                                  << std::get<2>(position);
}

TEST_F(PatchConversion, TheBoxesTwelveEdgesHaveOnePointPerPosition) {
  // The mirrored box goes through the same checks, since its faces are laid out mirrored and could
  // be stitched differently.
  for (const char* box : {"DEF b BoxBuild { part USE p }", "DEF b BoxBuild { part USE p mirror TRUE }"}) {
    SCOPED_TRACE(box);
    Quiltex& model = openModel(box);
    select("b");
    convertFromMenu();
    ASSERT_EQ(model.patches.count, 6);
    EXPECT_EQ(patchAt(model, 0).dim.value, (Vec2<float>{3, 3})) << "the box's own resolution";
    expectOnePointPerPosition(model);
    // The two stave counts act on different faces: 4 staves give face 0 its 2 x 4 + 1 = 9 columns,
    // 2 z staves give face 1 its 2 x 2 + 1 = 5. The edges where such faces meet must still match
    // point for point.
    g_convertToPatch->control_staves.set(4);
    g_convertToPatch->control_z_staves.set(2);
    EXPECT_EQ(patchAt(model, 0).dim.value, (Vec2<float>{9, 3}));
    EXPECT_EQ(patchAt(model, 1).dim.value, (Vec2<float>{5, 3}));
    expectOnePointPerPosition(model);
  }
  // Looked up by name because the loop's reference is out of scope; m is now the mirrored box from
  // the last pass.
  EXPECT_EQ(patchAt(*static_cast<Quiltex*>(rowNode(rowNamed("m"))), 1).name, "r_side");
  EXPECT_EQ(patchAt(*static_cast<Quiltex*>(rowNode(rowNamed("m"))), 2).name, "l_side");
}

TEST_F(PatchConversion, TheToolBarButtonConvertsTheSelectedTorusClosedBothWays) {
  // The tool bars may read the settings node, so one is made if no earlier test left one.
  if (!settingsNode) settingsNode = new Settings;
  Quiltex& model = openModel("DEF t TorusBuild { part USE p }");
  buildToolBars();
  placeToolBars(480);
  showWindowOnTop(g_modeToolBar.get());
  // The mode is set before updateModeToolBar, which fits the bar to it; the button can only be
  // pressed if the bar of this mode is showing.
  currentScene->mode.value = 0x4;  // modelling
  updateModeToolBar();
  select("t");
  pressModeToolBarButton("convertToPatch");
  // The bars are released before the checks, so a failing assertion below can't leave them to the
  // next test.
  releaseToolBars();

  ASSERT_EQ(model.patches.count, 1);
  NurbsPatch& torus = patchAt(model, 0);
  EXPECT_EQ(model.build.value[0u].get(), &torus) << "the patch takes the torus's place directly";
  // 2 x 6 + 1 = 13 columns and 2 x 4 + 1 = 9 rows.
  ASSERT_EQ(torus.dim.value, (Vec2<float>{13, 9})) << "6 control staves and 4 bands";
  const int u = 13, v = 9;
  // A torus has no poles; instead the last row repeats the first, and in the loop after this the
  // last column repeats the first.
  for (int c = 0; c < u; ++c)
    EXPECT_EQ(torus.cpIndex.value[unsigned(c)], torus.cpIndex.value[unsigned((v - 1) * u + c)]);
  for (int r = 0; r < v; ++r)
    EXPECT_EQ(torus.cpIndex.value[unsigned(r * u)], torus.cpIndex.value[unsigned(r * u + u - 1)]);
}

TEST_F(PatchConversion, ACaplessCylinderClosesItsBodyOnlyAndARectangleSharesNothing) {
  Quiltex& model = openModel("DEF c CylinderBuild { part USE p topCap FALSE baseCap FALSE }");
  select("c");
  convertFromMenu();
  ASSERT_EQ(model.patches.count, 3);
  // One set for both caps, so a point shared within a cap or between the two would make it smaller
  // than the sum of their point counts.
  std::set<int> capIndices;
  for (int i : {0, 2})
    for (int k : patchAt(model, i).cpIndex.value) capIndices.insert(k);
  EXPECT_EQ(int(capIndices.size()),
            patchAt(model, 0).cpIndex.value.count + patchAt(model, 2).cpIndex.value.count)
      << "caps switched off share nothing";
  // The body keeps its seam even without caps, since it closes round by itself.
  NurbsPatch& body = patchAt(model, 1);
  const int u = int(body.dim.value.x);
  for (int r = 0; r < int(body.dim.value.y); ++r)
    EXPECT_EQ(body.cpIndex.value[unsigned(r * u)], body.cpIndex.value[unsigned(r * u + u - 1)]);

  Quiltex& flat = openModel("DEF r RectangleBuild { part USE p }");
  select("r");
  convertFromMenu();
  ASSERT_EQ(flat.patches.count, 1);
  // As many distinct indices as net points means that no two points of the rectangle are shared.
  const std::set<int> distinct(patchAt(flat, 0).cpIndex.value.begin(), patchAt(flat, 0).cpIndex.value.end());
  EXPECT_EQ(int(distinct.size()), patchAt(flat, 0).cpIndex.value.count);
}

// Cylinders, cones and rectangles start from their own nets (4 staves and 1 or 2 bands; a 3 x 3 grid)
// and take the option's resolution at each edit: the side gets 2n + 1 columns and rows, evenly up a
// cylinder, the caps the side's columns in three rows; the body seam stays shared and no points pile
// up.
// A converted sphere's net is what the cage derives: re-deriving the patches from the cage once more
// moves no point (so the conversion need not derive them twice), at three resolutions and places.
TEST_F(PatchConversion, AConvertedSpheresNetIsSettledUnderTheCage) {
  // The cases vary the resolution and, in the last one, the radius and the centring, so the result
  // doesn't hang on a sphere round the origin.
  struct Case {
    const char* builds;
    int staves, bands;
  };
  for (const Case& c :
       {Case{"DEF s SphereBuild { part USE p }", 4, 3}, Case{"DEF s SphereBuild { part USE p }", 7, 5},
        Case{"DEF s SphereBuild { part USE p yCentred FALSE radius 2 }", 3, 2}}) {
    SCOPED_TRACE(testing::Message() << c.builds << " " << c.staves);
    Quiltex& model = openModel(c.builds);
    select("s");
    convertFromMenu();
    g_convertToPatch->control_staves.set(c.staves);
    g_convertToPatch->control_bands.set(c.bands);
    // Taken after the last edit and before the extra rebuild. The comparison is exact, with no
    // tolerance, because a repeated derivation has to be a fixed point and not merely close.
    const M_<Vec3<float>> shared = model.cp.value;
    std::vector<M_<Vec3<float>>> nets;
    for (NurbsPatch* patch : model.patches) nets.push_back(patch->point.value);
    model.rebuildPatches();
    EXPECT_EQ(model.cp.value, shared);
    for (int i = 0; i < model.patches.count; ++i)
      EXPECT_EQ(model.patches[unsigned(i)]->point.value, nets[size_t(i)]) << i;
  }
}

// A case of the exactness tables: the builds, the one converted and the resolution it is edited to.
struct ExactCase {
  // The text of the build list; selected names the row to convert, which need not be the only
  // build in it.
  const char* builds;
  const char* selected;
  int staves, bands;
  // The expected digest. The cage test and the point test fold different data, so they hold
  // different numbers for the same builds and resolutions.
  uint64_t digest;
};

// The stitched cage of a conversion with every patch's cpIndex: a faster stitch or table walk must
// leave the cage exactly as it was.
TEST_F(PatchConversion, TheStitchedCageOfAConversionStaysExactlyAsItWas) {
  using Case = ExactCase;
  // In the cylinder case a sphere stands after the converted build, so the digest also covers a
  // cage in which untouched patches lie beside the converted ones.
  for (const Case& c :
       {Case{"DEF s SphereBuild { part USE p }", "s", 4, 3, 3111754793372290862ull},
        Case{"DEF s SphereBuild { part USE p }", "s", 8, 8, 10132774122023828693ull},
        Case{"DEF b BoxBuild { part USE p mirror TRUE }", "b", 2, 1, 9329847256828347066ull},
        Case{"DEF c CylinderBuild { part USE p } DEF s SphereBuild { part USE p }", "c", 5, 2,
             6102705698741941373ull},
        Case{"DEF s SphereBuild { part USE p insideOut TRUE }", "s", 3, 2, 15705812209655950836ull},
        Case{"DEF t TorusBuild { part USE p }", "t", 5, 3, 17384282330271152237ull}}) {
    SCOPED_TRACE(testing::Message() << c.builds << " " << c.staves);
    EXPECT_EQ(cageDigest(convertAndEdit(c), true), c.digest);
  }
}

// Every number a conversion leaves in the model and its patches (the shared points and weights, each
// patch's points, weights and design points, the column the net keeps for its seam), bit for bit and
// folded into one number per case: a faster regeneration, point load or write-back must leave every
// point exactly as it was. Each case edits twice, so the second edit starts from a patch already in
// the cage.
uint64_t pointDigest(Quiltex& model) {
  // The fold runs in a fixed order, the model's shared points and weights first and then patch by
  // patch. Reordering the folds or adding a field would change all the expected digests.
  ExactDigest digest;
  const auto foldPoints = [&](const M_<Vec3<float>>& points) {
    for (const Vec3<float>& p : points) {
      digest.foldBits(p.x);
      digest.foldBits(p.y);
      digest.foldBits(p.z);
    }
  };
  const auto foldWeights = [&](const M_<float>& weights) {
    for (float w : weights) digest.foldBits(w);
  };
  foldPoints(model.cp.value);
  foldWeights(model.cw.value);
  for (NurbsPatch* patch : model.patches) {
    foldPoints(patch->point.value);
    foldWeights(patch->weight.value);
    foldPoints(patch->designPoint.value);
    foldPoints(patch->lastColumnPoints);
    foldWeights(patch->lastColumnWeights);
    // The integer goes in as a float, which is exact for values up to 16777216, so no two smaller
    // values fold to the same bits.
    digest.foldBits(float(patch->fieldInts()->data[0]));
  }
  return digest.value;
}

TEST_F(PatchConversion, TheConvertedPointsStayExactlyAsTheyWere) {
  using Case = ExactCase;
  for (const Case& c : {Case{"DEF s SphereBuild { part USE p }", "s", 4, 3, 1696037110122518581ull},
                        Case{"DEF s SphereBuild { part USE p }", "s", 8, 8, 17520128797470194747ull},
                        Case{"DEF s SphereBuild { part USE p yCentred FALSE radius 2 insideOut TRUE }", "s",
                             3, 2, 628611780615404551ull},
                        Case{"DEF b BoxBuild { part USE p mirror TRUE }", "b", 2, 1, 12575260282727086259ull},
                        Case{"DEF t TorusBuild { part USE p }", "t", 5, 3, 1943829013151315926ull},
                        Case{"DEF c CylinderBuild { part USE p } DEF s SphereBuild { part USE p }", "c", 5, 2,
                             17625485487962931254ull}}) {
    SCOPED_TRACE(testing::Message() << c.builds << " " << c.staves);
    Quiltex& model = convertAndEdit(c);
    // One band more and back again: for the first sphere the rows go from 7 to 9 and back to 7.
    // Whatever the detour left behind would show in the digest.
    g_convertToPatch->control_bands.set(c.bands + 1);
    runUpdateStep();
    g_convertToPatch->control_bands.set(c.bands);
    runUpdateStep();
    EXPECT_EQ(pointDigest(model), c.digest);
  }
}

// A lone sphere's conversion lays its stitched cage at once: its faces must be exactly those that
// laying the patch's border faces and stitching them gives, for every grid, inside out or not, with
// its Stem or not, turned and squashed; a sphere whose points all lie at one place is left to the
// stitch (its tests by place decide the faces there).
TEST_F(PatchConversion, ALoneSpheresCageIsTheStitchOfItsBorderFaces) {
  // The fields are the sphere's extra text, whether the Stem is kept, and whether the direct way
  // of laying the cage is expected to accept the sphere.
  struct Case {
    const char* fields;
    bool stem;
    bool laidAtOnce;
  };
  // Six spheres at four stave and four band counts make 96 conversions, with odd and even numbers
  // of both.
  for (const Case& c : {Case{"", false, true}, Case{"insideOut TRUE", false, true}, Case{"insideOut TRUE", true, true},
                        Case{"yCentred FALSE scale 2 1 0.5 rotation 0 0 1 0.7", true, true},
                        Case{"mirror TRUE", false, true}, Case{"radius 0", false, false}})
    for (int staves : {3, 4, 7, 12})
      for (int bands : {2, 3, 6, 9}) {
        SCOPED_TRACE(testing::Message() << c.fields << " stem " << c.stem << " " << staves << " x " << bands);
        Quiltex& model = openModel(std::string("DEF s SphereBuild { part USE p ") + c.fields + " }");
        select("s");
        convertFromMenu();
        // The Stem option is set before the resolution, so the last two conversions already run
        // with it.
        g_convertToPatch->stem.set(c.stem);
        g_convertToPatch->control_staves.set(staves);
        g_convertToPatch->control_bands.set(bands);
        NurbsPatch& patch = patchAt(model, 0);
        // The cage as the conversion left it is the reference; both ways of laying it below are
        // measured against this digest.
        const uint64_t converted = cageDigest(model, true);
        // Each of the two ways starts by collecting the patch's own runs afresh, so the second
        // doesn't build on what the first laid.
        patch.collectOwnCageRuns();
        // The return value says whether the cage was laid. For radius 0 it must be false, and the
        // cage is then not compared until the stitch below has run.
        EXPECT_EQ(layStitchedSphereCage(patch), c.laidAtOnce);
        if (c.laidAtOnce) {
          EXPECT_EQ(cageDigest(model, true), converted);
        }
        patch.collectOwnCageRuns();
        // The long way: the patch's border faces are added to the table first, then stitched. It
        // runs for all cases, including the one the direct way refuses.
        patch.addCageVertexRuns();
        addCageRunsForPatchesBeforeRebuild(model, &patch, 1);
        EXPECT_EQ(cageDigest(model, true), converted) << "laid and stitched";
      }
}

TEST_F(PatchConversion, CylindersConesAndRectanglesTakeTheEditedResolution) {
  // bands is the starting count, 1 for the cylinder and 2 for the cone, and patches is 3 with two
  // caps or 2 with one.
  struct Case {
    const char* build;
    int bands;
    int patches;
  };
  for (const Case& c : {Case{"DEF c CylinderBuild { part USE p height 0.6 }", 1, 3},
                        Case{"DEF c ConeBuild { part USE p }", 2, 2}}) {
    SCOPED_TRACE(c.build);
    Quiltex& model = openModel(c.build);
    select("c");
    convertFromMenu();
    EXPECT_EQ(g_convertToPatch->control_staves.value, 4);
    EXPECT_EQ(g_convertToPatch->control_bands.value, c.bands);
    ASSERT_EQ(model.patches.count, c.patches);
    g_convertToPatch->control_staves.set(6);
    g_convertToPatch->control_bands.set(3);
    // The count is asserted again after the edits, because patchAt doesn't check its index.
    ASSERT_EQ(model.patches.count, c.patches);
    NurbsPatch& side = patchAt(model, 1);
    // 2 x 6 + 1 = 13 columns and 2 x 3 + 1 = 7 rows.
    EXPECT_EQ(side.dim.value, (Vec2<float>{13, 7}));
    // Steps by two to skip the side at index 1: this visits patches 0 and 2 of the cylinder and
    // patch 0 of the cone. The caps follow the side's columns but not its bands.
    for (int i = 0; i < c.patches; i += 2)
      EXPECT_EQ(patchAt(model, i).dim.value, (Vec2<float>{13, 3})) << "cap " << i;
    for (int r = 0; r < 7; ++r) {
      EXPECT_EQ(side.cpIndex.value[unsigned(r * 13)], side.cpIndex.value[unsigned(r * 13 + 12)]) << r;
      if (c.patches == 3) {
        // Height 0.6 over the 6 steps between 7 rows is 0.1 a row, from y 0 up to 0.6. The cone is
        // left out, as only the cylinder's height is given.
        EXPECT_NEAR(side.designPoint.value[unsigned(r * 13)].y, 0.1f * float(r), 1e-5f);
      }
    }
    // Sums the whole nets, shared points counted in each: 39 + 91 + 39 = 169 for the cylinder and
    // 91 + 39 = 130 for the cone.
    int points = 0;
    for (NurbsPatch* patch : model.patches) points += patch->point.value.count;
    EXPECT_EQ(model.cp.value.count, points) << "the last edit's points only";
  }
  // A rectangle starts from its 3 x 3 grid and spreads the edited net evenly over its size.
  Quiltex& flat = openModel("DEF r RectangleBuild { part USE p xDistance 2 }");
  select("r");
  convertFromMenu();
  EXPECT_EQ(g_convertToPatch->control_staves.value, 1);
  EXPECT_EQ(g_convertToPatch->control_bands.value, 1);
  g_convertToPatch->control_staves.set(2);
  ASSERT_EQ(flat.patches.count, 1);
  NurbsPatch& grid = patchAt(flat, 0);
  // Two staves give 5 columns, while the untouched single band keeps 3 rows. The width 2 over 4
  // steps is the 0.5 expected between columns.
  ASSERT_EQ(grid.dim.value, (Vec2<float>{5, 3}));
  for (int k = 1; k < 5; ++k)
    EXPECT_NEAR(grid.designPoint.value[unsigned(k)].x - grid.designPoint.value[unsigned(k - 1)].x, 0.5f,
                1e-5f);
}

// The NURBS, Bezier and bendy lathes start from their four arcs around and take the option's staves
// at each edit: every ring gets 2n + 1 control points, the even ones on the ring's circle and the odd
// ones at the tangent corners (1 / cos(pi / n) out), the NURBS lathe's seam and poles stay shared, no
// points pile up, and the stem option empties and restores every patch's Stems.
TEST_F(PatchConversion, TheLathesTakeTheEditedStavesAroundTheirRings) {
  // patches is 2 for the Bezier lathe and 1 for the others; stitched is true only for the NURBS
  // lathe, whose first and last columns share their points.
  struct Case {
    const char* build;
    int patches;
    bool stitched;
  };
  for (const Case& c : {Case{"DEF n NurbsLathe { part USE p }", 1, true},
                        Case{"DEF z BezierLatheBuild { part USE p point [0 0 .3 .25 .3 .5 .2 .75 .25 1] "
                             "nopfs [3 3] bands [4 2] }",
                             2, false},
                        Case{"DEF y BendyLathe { part USE p }", 1, false}}) {
    SCOPED_TRACE(c.build);
    Quiltex& model = openModel(c.build);
    // Character 4 of the text, right after "DEF ", is the node's name. This works only while the
    // names in the table have a single letter.
    select(std::string(c.build).substr(4, 1).c_str());
    convertFromMenu();
    EXPECT_EQ(g_convertToPatch->control_staves.value, 4) << "the lathe's own four arcs";
    ASSERT_EQ(model.patches.count, c.patches);
    EXPECT_EQ(patchAt(model, 0).dim.value.x, 9);
    // The count goes up, down and up again. Going from 6 to 3 shrinks the net, so points left over
    // from the larger one would show in the total below.
    for (int staves : {6, 3, 5}) {
      SCOPED_TRACE(staves);
      g_convertToPatch->control_staves.set(staves);
      ASSERT_EQ(model.patches.count, c.patches);
      const int u = 2 * staves + 1;
      // How far out the tangent corners lie, relative to the ring's radius: 2 for 3 staves, about
      // 1.236 for 5 and about 1.155 for 6.
      const double corner = 1 / std::cos(3.14159265358979 / staves);
      int points = 0;
      for (NurbsPatch* patch : model.patches) {
        ASSERT_EQ(int(patch->dim.value.x), u);
        points += patch->point.value.count;
        for (int r = 0; r < int(patch->dim.value.y); ++r) {
          // The distance of column k from the y axis, the lathe's axis, in the current row.
          const auto reach = [&](int k) {
            const Vec3<float> p = patch->designPoint.value[unsigned(r * u + k)];
            return std::hypot(double(p.x), double(p.z));
          };
          // Column 0 is the measure for its row, so the loop starts at 1. In a row that lies on
          // the axis the measure is 0 and all columns must be there too.
          for (int k = 1; k < u; ++k)
            EXPECT_NEAR(reach(k), k % 2 == 0 ? reach(0) : reach(0) * corner, 1e-5)
                << "row " << r << " column " << k;
          if (c.stitched) {
            EXPECT_EQ(patch->cpIndex.value[unsigned(r * u)], patch->cpIndex.value[unsigned(r * u + u - 1)]);
          }
        }
      }
      EXPECT_EQ(model.cp.value.count, points) << "the last edit's points only";
    }
    // Done once per lathe after the three stave edits, so the Stems must have survived several
    // conversions as well as the switch.
    g_convertToPatch->stem.set(false);
    for (NurbsPatch* patch : model.patches) EXPECT_EQ(patch->stem.value.count, 0);
    g_convertToPatch->stem.set(true);
    for (NurbsPatch* patch : model.patches)
      EXPECT_EQ(patch->stem.value.count, 1) << "the saved Stems come back";
  }
}

// The option panel shows the resolution fields the kind converted uses: staves for the lathes,
// bands too for spheres, tori, cylinders, cones and rectangles, all three for a box.
TEST_F(PatchConversion, ThePanelShowsTheResolutionFieldsOfTheKind) {
  // Whether the bands and z staves fields are expected; staves and stem are expected for each kind
  // and have no entry here.
  struct Case {
    const char* build;
    bool bands, zStaves;
  };
  for (const Case& c : {Case{"DEF b BoxBuild { part USE p }", true, true},
                        Case{"DEF n NurbsLathe { part USE p }", false, false},
                        Case{"DEF s SphereBuild { part USE p }", true, false},
                        Case{"DEF y BendyLathe { part USE p }", false, false},
                        Case{"DEF r RectangleBuild { part USE p }", true, false}}) {
    SCOPED_TRACE(c.build);
    openModel(c.build);
    select(std::string(c.build).substr(4, 1).c_str());
    convertFromMenu();
    ASSERT_TRUE(nodeControlPanel);
    // The conversion itself must bring up the panel for the options node, as the test never opens
    // it.
    ASSERT_EQ(nodeControlPanel->shownNode.get(), g_convertToPatch.get());
    std::set<const Field*> shown;
    // Collects the addresses of the fields that have a button. They are compared with the node's
    // own members, so no caption or order of buttons matters.
    for (const Ptr<FieldButton>& button : nodeControlPanel->fieldButtons) shown.insert(button->field);
    EXPECT_TRUE(shown.count(&g_convertToPatch->control_staves));
    // The comparison works both ways: a field the kind doesn't use must be absent, not just
    // unused.
    EXPECT_EQ(shown.count(&g_convertToPatch->control_bands) > 0, c.bands);
    EXPECT_EQ(shown.count(&g_convertToPatch->control_z_staves) > 0, c.zStaves);
    EXPECT_TRUE(shown.count(&g_convertToPatch->stem));
  }
}

// A mirrored pair of spheres converts both: each patch owns as many shared points as it has points,
// the twin's net is the mirror image of the source's, and an edit converts both again. A build listed
// after the converted sphere keeps its patches out of the sphere's stitch and write-back (they once
// made the conversion fail with an index error).
TEST_F(PatchConversion, AMirroredPairConvertsBothSidesAndALaterBuildIsLeftAlone) {
  Quiltex& model = openModel(
      "DEF rs SphereBuild { part USE p mirror TRUE translation 1 0 0 } "
      "DEF ls SphereBuild { part USE p mirror TRUE translation -1 0 0 }");
  // The text doesn't link the pair, so the partners are set by hand, in both directions, before
  // the conversion looks for a twin.
  auto& right = static_cast<SphereBuild&>(*rowNode(rowNamed("rs")));
  auto& left = static_cast<SphereBuild&>(*rowNode(rowNamed("ls")));
  right.setMirrorPartner(&left);
  left.setMirrorPartner(&right);
  // The first pass converts from the menu at the starting 4 staves; the second edits that same
  // conversion to 5. After the first pass the two sphere builds have been replaced and are not
  // used again.
  for (int staves : {4, 5}) {
    SCOPED_TRACE(staves);
    if (staves == 4) {
      select("rs");
      convertFromMenu();
    } else {
      g_convertToPatch->control_staves.set(staves);
    }
    ASSERT_EQ(model.patches.count, 2);
    for (NurbsPatch* patch : model.patches) {
      EXPECT_EQ(patch->dim.value.x, 2 * staves + 1);
      // An index for each net point on both sides, so the twin got its own indices and was not
      // left with the old net's.
      EXPECT_EQ(patch->cpIndex.value.count, patch->point.value.count);
    }
    NurbsPatch& a = patchAt(model, 0);
    NurbsPatch& b = patchAt(model, 1);
    // The spheres stand at x 1 and x -1, so mirrored nets have x sums that cancel. A sum doesn't
    // depend on the order in which the twin lists its points.
    float xa = 0, xb = 0;
    for (const Vec3<float>& p : a.designPoint.value) xa += p.x;
    for (const Vec3<float>& p : b.designPoint.value) xb += p.x;
    EXPECT_NEAR(xa, -xb, 1e-3f) << "the twin lies mirrored";
  }
  // A build listed after the converted one keeps its own patch as it was.
  Quiltex& two = openModel("DEF s SphereBuild { part USE p } DEF c CylinderBuild { part USE p }");
  select("s");
  convertFromMenu();
  // One patch for the sphere and three for the cylinder: the later build still has all of its own.
  ASSERT_EQ(two.patches.count, 4);
  EXPECT_EQ(patchAt(two, 0).dim.value.x, 9);
}

TEST_F(PatchConversion, TheToolTransformMovesOnlyObjectBuildsAndTurnsTheTwinMirrored) {
  openModel("DEF rs SphereBuild { part USE p mirror TRUE } DEF ls SphereBuild { part USE p mirror TRUE }");
  auto& right = static_cast<SphereBuild&>(*rowNode(rowNamed("rs")));
  auto& left = static_cast<SphereBuild&>(*rowNode(rowNamed("ls")));
  right.setMirrorPartner(&left);
  left.setMirrorPartner(&right);
  g_transformCP = new TransformCP();
  // A quarter turn about y round the pivot (1, 0, 0), followed by a move of (1, 2, 3).
  g_transformCP->rotation.value = {0, 1, 0, 1.5707964f};
  g_transformCP->translation.value = {1, 2, 3};
  g_transformCP->pivotPoint.value = {1, 0, 0};
  right.translation.value = {2, 0, 0};
  // Saved after the translation is set, so the saved state holds (2, 0, 0), the start value that
  // the result worked out below begins from.
  right.saveTransform();

  right.applyAidTransform();
  EXPECT_EQ(right.translation.value, (Vec3<float>{2, 0, 0})) << "object is FALSE: the tool is ignored";

  right.patch().object.value = true;
  right.applyAidTransform();
  EXPECT_NEAR(right.rotation.value.angle, 1.5707964f, 1e-5f);
  EXPECT_NEAR(right.rotation.value.y, 1, 1e-5f);
  // Mirroring in x reverses the sense of a turn about y. The twin shows this as the axis (0, -1,
  // 0) with the same positive angle.
  EXPECT_NEAR(left.rotation.value.y, -1, 1e-5f) << "the twin turns about the mirrored axis";
  EXPECT_NEAR(left.rotation.value.angle, 1.5707964f, 1e-5f);
  // (2, 0, 0) about the pivot (1, 0, 0): (1, 0, 0) turned a quarter about y is (0, 0, -1).
  EXPECT_NEAR(right.translation.value.x, 1 + 1, 1e-5f);
  // The start height and the pivot's are both 0 and a turn about y changes no height, so only the
  // tool's move of 2 is left.
  EXPECT_NEAR(right.translation.value.y, 2, 1e-5f);
  // The turned offset is -1 in z and the pivot adds 0, so the move of 3 gives 2.
  EXPECT_NEAR(right.translation.value.z, 3 - 1, 1e-5f);
  // Released before the model form below, which gets its transform as an argument.
  g_transformCP.release();

  // The model form against a Transform worked by hand: scale 2 about the pivot (0, 1, 0) with the
  // scale axes turned a quarter about z, then a half turn about x and a move of (0, 0, 1).
  Quiltex& model = *static_cast<Quiltex*>(rowNode(rowNamed("m")));
  // The model's start transform is set by hand: (1, 1, 0) lies at (1, 0, 0) from the pivot used
  // below, with no rotation of its own.
  model.savedTranslation = {1, 1, 0};
  model.savedRotation = Rotation{};
  ToolTransform tool;
  tool.pivotPoint = {0, 1, 0};
  tool.scaleOrientation = {0, 0, 1, 1.5707964f};
  tool.scale = {1, 2, 1};
  tool.rotation = {1, 0, 0, 3.1415927f};
  tool.translation = {0, 0, 1};
  applyTransformToModel(model, tool);
  // (1, 0, 0) from the pivot: into the scale frame (0, -1, 0), scaled (0, -2, 0), back (2, 0, 0),
  // a half turn about x keeps it; plus the move and the pivot.
  EXPECT_NEAR(model.translation.value.x, 2, 1e-5f);
  // After the half turn the offset is (2, 0, 0), so y is just the pivot's 1, and z on the next
  // line just the move's 1.
  EXPECT_NEAR(model.translation.value.y, 1, 1e-5f);
  EXPECT_NEAR(model.translation.value.z, 1, 1e-5f);
  // The turn into the scale axes is undone after the scaling, so only the tool's half turn is left
  // in the model's rotation.
  EXPECT_NEAR(model.rotation.value.angle, 3.1415927f, 1e-5f);
}

}  // namespace

namespace {

// Mid-point rows through the scene tree's menu, and "subdive patches" through the patch menu.
class PatchKnotKinds : public PatchConversion {
 protected:
  // A columns x rows patch q of distinct points, integer clamped knots both ways, in model m.
  NurbsPatch& openPatch(int columns, int rows) {
    // Point (c, r) gets the coordinates (c, r, c * r). The x and y values then tell the column and
    // row, so a test can see where an inserted line went.
    std::string points, weights;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        points += std::to_string(c) + " " + std::to_string(r) + " " + std::to_string(c * r) + " ";
        weights += "1 ";
      }
    Quiltex& model =
        openModel("DEF q NurbsPatch { dim " + std::to_string(columns) + " " + std::to_string(rows) +
                  " uJoinEnds FALSE point [ " + points + "] weight [ " + weights + "] }");
    NurbsPatch& patch = patchAt(model, 0);
    // The knots are replaced after the load and before regenerate, so that the surface is computed
    // from them. The tests rely on this known start when they compare knots.
    makeIntegerClampedKnots(columns, patch.uKnot.value);
    makeIntegerClampedKnots(rows, patch.vKnot.value);
    patch.regenerate();
    return patch;
  }
  // Selects q by name each time, so it can be called again after a command that changed the patch.
  // The caption must match exactly.
  static void choose(const char* caption) {
    currentScene->selLine.value = rowNamed("q");
    Ptr<Menu> menu = new Menu;
    buildSceneTreeMenu(*menu);
    for (const Ptr<MenuItem>& item : menu->items)
      if (item->caption == caption) return item->act();
    FAIL() << "no " << caption;
  }
  // The shared indices that one row of the net names, for comparison with whole rows.
  static M_<int> row(NurbsPatch& patch, int r) {
    const int u = int(patch.dim.value.x);
    M_<int> indices;
    for (int c = 0; c < u; ++c) indices.append(patch.cpIndex.value[unsigned(r * u + c)]);
    return indices;
  }
};

TEST_F(PatchKnotKinds, InsertingAndRemovingVMidPointsRestoresRowsKnotsAndIndices) {
  NurbsPatch& patch = openPatch(3, 4);
  // The indices, knots and shared count are noted before the insert. The 3 x 4 net names the
  // points 0 to 11, three to a row.
  const M_<int> before = patch.cpIndex.value;
  const M_<float> knots = patch.vKnot.value;
  const int shared = static_cast<Quiltex*>(patch.model)->cp.value.count;

  choose("1 V mid points");
  ASSERT_EQ(patch.dim.value.y, 5);
  EXPECT_EQ(row(patch, 1), (M_<int>{3, 4, 5})) << "old row 1 stays second";
  // The fresh indices start at the old length of the shared list, so the new row was appended
  // there and the existing points kept their numbers. Old rows keep their indices even though they
  // move down in the net.
  EXPECT_EQ(row(patch, 2), (M_<int>{shared, shared + 1, shared + 2})) << "a fresh row after it";
  EXPECT_EQ(row(patch, 3), (M_<int>{6, 7, 8}));
  M_<float> spline;
  // Five rows take the knots of a quadratic Bezier spline, so the insert changes the kind of knots
  // as well as their number.
  makeQuadraticBezierSplineKnots(spline, 5);
  EXPECT_EQ(patch.vKnot.value, spline);
  // Index 7 is row 2, column 1, between old rows at y 1 and y 2: (1 + 2) / 2 = 1.5.
  EXPECT_EQ(patch.designPoint.value[7u].y, 1.5f) << "the new row lies midway";

  choose("0 V mid points");
  EXPECT_EQ(patch.dim.value.y, 4);
  // Exactly the old indices and knots, so the removal must drop the inserted row itself and return
  // to integer clamped knots.
  EXPECT_EQ(patch.cpIndex.value, before);
  EXPECT_EQ(patch.vKnot.value, knots);
}

TEST_F(PatchKnotKinds, UMidPointsGoBetweenColumnsAndComeOutAgain) {
  NurbsPatch& patch = openPatch(4, 3);
  const M_<int> before = patch.cpIndex.value;
  const M_<Vec3<float>> points = patch.designPoint.value;
  choose("1 U mid points");
  ASSERT_EQ(patch.dim.value, (Vec2<float>{5, 3}));
  // Index 2 in the first row is the new column, midway between the old columns at x 1 and x 2.
  EXPECT_EQ(patch.designPoint.value[2u].x, 1.5f);
  choose("0 U mid points");
  EXPECT_EQ(patch.dim.value, (Vec2<float>{4, 3}));
  EXPECT_EQ(patch.cpIndex.value, before);
  // Compared without a tolerance: taking the column out must not recompute the points that stay.
  EXPECT_EQ(patch.designPoint.value, points);
}

TEST_F(PatchKnotKinds, SubdividePatchesChangesTheKnotsOnly) {
  NurbsPatch& patch = openPatch(5, 5);
  const M_<Vec3<float>> points = patch.point.value;
  currentScene->selLine.value = rowNamed("q");
  Menu menu;
  addPatchMenuItems(menu);
  // The caption is matched as the menu spells it. A missing item doesn't fail here but shows in
  // the knot checks below.
  for (const Ptr<MenuItem>& item : menu.items)
    if (item->caption == "subdive patches") item->act();
  M_<float> spline;
  makeQuadraticBezierSplineKnots(spline, 5);
  EXPECT_EQ(patch.uKnot.value, spline);
  EXPECT_EQ(patch.vKnot.value, spline);
  EXPECT_EQ(patch.point.value, points) << "no control point moves";
}

}  // namespace

namespace {

// A 3 x 3 net gives two faces of two columns and one row; an even count ends each row with a face
// over its last two columns.
TEST_F(PatchKnotKinds, ConvertToSubdivTakesThePatchesPlaceWithItsNetsFaces) {
  // faces lists four indices to a face. In the 3 x 3 case 0, 2, 5, 3 are columns 0 and 2 of rows 0
  // and 1, and 3, 5, 8, 6 the same columns one row on. With 4 columns the second face spans only
  // columns 2 and 3: 2, 3, 7, 6.
  const struct {
    int columns, rows;
    std::vector<int> faces;
  } cases[] = {
      {3, 3, {0, 2, 5, 3, 3, 5, 8, 6}},
      {5, 2, {0, 2, 7, 5, 2, 4, 9, 7}},
      {4, 2, {0, 2, 6, 4, 2, 3, 7, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    openPatch(c.columns, c.rows);
    choose("convert to subdiv");
    auto& model = static_cast<Quiltex&>(*rowNode(rowNamed("m")));
    ASSERT_EQ(model.build.value.count, 1);
    auto* subdivision = dynamic_cast<Subdivision*>(model.build.value[0u].get());
    ASSERT_NE(subdivision, nullptr);
    // The whole net is kept, also the columns that no face names, such as points 1, 4 and 7 of the
    // 3 x 3 net. The faces' indices can therefore be the net's own.
    EXPECT_EQ(subdivision->point.value.count, c.columns * c.rows);
    EXPECT_EQ(std::vector<int>(subdivision->coordIndex.value.begin(), subdivision->coordIndex.value.end()),
              c.faces);
  }
}

TEST_F(PatchConversion, CompileBuildTransformScalesFreePatchesAndMovesBuilds) {
  Quiltex& model = openModel(
      "DEF q NurbsPatch { dim 3 1 uJoinEnds FALSE point [ 1 0 0 0 1 0 0 0 1 ] weight [ 1 1 1 ] } "
      "DEF s SphereBuild { part USE p }");
  // The transform is set after the load, so the patch and the sphere begin at the places their
  // text gives them.
  model.scale.set({2, 2, 2});
  model.translation.set({0, 0, 5});
  auto& sphere = static_cast<SphereBuild&>(*rowNode(rowNamed("s")));
  select("m");
  Ptr<Menu> menu = new Menu;
  buildSceneTreeMenu(*menu);
  for (const Ptr<MenuItem>& item : menu->items)
    if (item->caption == "compile build transform") item->act();

  auto& patch = static_cast<NurbsPatch&>(*rowNode(rowNamed("q")));
  // (1, 0, 0) doubled and moved by 5 in z is (2, 0, 5); for the third point (0, 0, 1) this gives
  // (0, 0, 7).
  EXPECT_EQ(patch.point.value[0u], (Vec3<float>{2, 0, 5})) << "scaled about the origin, then moved";
  EXPECT_EQ(patch.point.value[2u], (Vec3<float>{0, 0, 7}));
  EXPECT_EQ(sphere.translation.value, (Vec3<float>{0, 0, 5})) << "a build only moves";
  // The transform now sits in the builds, so the model's own must return to the identity, or the
  // patch would be scaled and moved twice.
  EXPECT_EQ(model.scale.value, (Vec3<float>{1, 1, 1}));
  EXPECT_EQ(model.translation.value, (Vec3<float>{0, 0, 0}));
}

}  // namespace

namespace {

TEST_F(PatchConversion, ColorPatchesKeepTheSharedPointsAndLinesStayLines) {
  Quiltex& model = openModel(
      "DEF q NurbsPatch { dim 3 3 uJoinEnds FALSE point [ 0 0 0 1 0 0 2 0 0 0 1 0 1 1 0 2 1 0 0 2 0 1 2 0 2 "
      "2 0 ] "
      "weight [ 1 1 1 1 1 1 1 1 1 ] } DEF l NurbsLine { point [ 0 0 1 1 0 1 2 0 1 ] }");
  // The old patch's address is kept for the check of the cage table below, where it is only
  // compared and never followed, as the node may be gone by then.
  NurbsPatch* plain = model.patches[0u];
  const M_<int> indices = plain->cpIndex.value;
  // Fills the table before the conversion, so that it has entries naming the old patch for the
  // conversion to replace.
  model.rebuildCageVertexTable();
  select("m");
  Ptr<Menu> menu = new Menu;
  buildSceneTreeMenu(*menu);
  for (const Ptr<MenuItem>& item : menu->items)
    if (item->caption == "convert to color patches") item->act();

  auto* colored = dynamic_cast<ColorPatch*>(model.build.value[0u].get());
  ASSERT_NE(colored, nullptr);
  EXPECT_EQ(colored->name, "q");
  EXPECT_EQ(colored->cpIndex.value, indices);
  EXPECT_EQ(model.patches[0u], colored) << "the model lists the new patch";
  EXPECT_EQ(model.build.value[1u]->typeId(), int(NodeTypeId::NurbsLine)) << "a line stays a line";
  for (const CtrlPolyPoint& entry : model.cageTable) EXPECT_NE(entry.patch, plain);

  // Writes the middle point of the 3 x 3 net straight into the shared list. Its weight is 1, so
  // the stored triple and the position are the same.
  model.cp.value[4u] = {1, 1, 3};
  colored->loadPointsFromModel();
  EXPECT_EQ(colored->point.value[4u], (Vec3<float>{1, 1, 3})) << "the cage moves the same shared point";
}

TEST_F(PatchConversion, ChangeFormantKeyRaisesEachPitchByTwo) {
  open("DEF mf MidiFormant { pitch [ 60 64 ] }");
  select("mf");
  Ptr<Menu> menu = new Menu;
  buildSceneTreeMenu(*menu);
  for (const Ptr<MenuItem>& item : menu->items)
    if (item->caption == "change formant key") item->act();
  const M_<int> raised{62, 66};
  // Read through the field's name and type, without a class for the node: 60 becomes 62 and 64
  // becomes 66.
  EXPECT_EQ((typedField<int, Multiple>(rowNode(rowNamed("mf")), "pitch")->value), raised);
}

}  // namespace

namespace {

// Lines selected by a control point each, converted by the tool bar's button.
class LineConversion : public PatchConversion {
 protected:
  // The selection holds the scene's nodes, so it is emptied before the base fixture lets the scene
  // go.
  void TearDown() override {
    selectedControlPoints.resize(0);
    PatchConversion::TearDown();
  }
  // A line counts as selected through its control point 0. The list must not be empty, as the
  // first name is also the row selected in the tree.
  void pressConvert(std::initializer_list<const char*> lines) {
    for (const char* name : lines) selectedControlPoints.append({rowNode(rowNamed(name)), 0});
    select(*lines.begin());
    if (!settingsNode) settingsNode = new Settings;
    buildToolBars();
    placeToolBars(480);
    showWindowOnTop(g_modeToolBar.get());
    currentScene->mode.value = 0x4;  // modelling
    updateModeToolBar();
    pressModeToolBarButton("convertToPatch");
    releaseToolBars();
  }
  // Reads the patch's points, not its design points, by row and then column.
  static Vec3<float> at(NurbsPatch& patch, int row, int column) {
    return patch.point.value[unsigned(row * int(patch.dim.value.x) + column)];
  }
  static void expectNear(Vec3<float> a, Vec3<float> b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
  }
};

TEST_F(LineConversion, AClosedLineBecomesACapWithOnePoleAndASharedSeam) {
  Quiltex& model = openModel(
      "DEF l NurbsLine { joinEnds TRUE point [ 0 0 0 1 0 0 1 1 0 0 1 0 0 0 0 ] color [ 1 1 1 0 1 0 1 1 1 1 1 "
      "1 1 1 1 ] }");
  pressConvert({"l"});
  ASSERT_EQ(model.build.value.count, 1);
  auto* patch = dynamic_cast<NurbsPatch*>(model.build.value[0u].get());
  // The second cast rules out the line itself, should it pass as a NurbsPatch too.
  ASSERT_TRUE(patch && !dynamic_cast<NurbsLine*>(patch)) << "the line's place holds a patch";
  ASSERT_EQ(patch->dim.value, (Vec2<float>{7, 3}));
  EXPECT_TRUE(patchFacesViewer(*patch));
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(patch->cpIndex.value[unsigned(r * 7)], patch->cpIndex.value[unsigned(r * 7 + 6)]) << "seam";
    // Columns 2 and 4 must lie midway between their odd neighbours; column 6 is the seam and the
    // same point as column 0.
    for (int c : {2, 4}) expectNear(at(*patch, r, c), mean(at(*patch, r, c - 1), at(*patch, r, c + 1)));
  }
  // The pole may be the first or the last row, so it is found by its points: columns 0 and 3
  // coincide only where the row has shrunk to one place.
  const int poleRow = at(*patch, 0, 0) == at(*patch, 0, 3) ? 0 : 2;
  // The pole is one point, which the stitched cage keeps at the centroid of the face round it.
  for (int c = 1; c < 7; ++c) expectNear(at(*patch, poleRow, c), at(*patch, poleRow, 0));
  int poleFaces = 0;
  forEachCageGroup(model.cageTable, [&](int start) {
    // The group's first entry says how many entries belong to it, and centre is the table position
    // of the point that the group holds.
    const int n = model.cageTable[unsigned(start)].run, centre = model.cageGroupStart(start, n);
    const CtrlPolyPoint& held = model.cageTable[unsigned(centre)];
    // Skips groups that hold no point, another patch's point or a point outside the pole row. With
    // 7 columns, index / 7 is the row: 0 to 6 give row 0 and 14 to 20 give row 2.
    if (held.run == 0 || held.patch != patch || held.index / 7 != poleRow) return;
    Vec3<float> sum{0, 0, 0};
    for (int i = start; i < start + n; ++i) {
      const Vec3<float> p = patch->point.value[unsigned(model.cageTable[unsigned(i)].index)];
      // Each point is divided by n as it is added, so sum ends as the mean of the group's points.
      sum = {sum.x + p.x / float(n), sum.y + p.y / float(n), sum.z + p.z / float(n)};
    }
    expectNear(at(*patch, poleRow, 0), sum);
    ++poleFaces;
  });
  // Guards against a pass without a check: if no group matched, the comparison in the loop would
  // never have run.
  EXPECT_EQ(poleFaces, 1);
  auto* sweep =
      dynamic_cast<ColorSweep*>(static_cast<Stem&>(*patch->stem.value[0u]).textureMapper.value[0u].get());
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(sweep->color.value[0u], (Color3f{0, 1, 0})) << "the line's second colour";
}

TEST_F(LineConversion, TwoLinesMakeAStripAndTheSecondLineGoes) {
  Quiltex& model = openModel(
      "DEF a NurbsLine { point [ 0 0 0 1 0 0 2 0 0 3 0 0 ] color [ 1 1 1 1 1 1 1 1 1 1 1 1 ] } "
      "DEF b NurbsLine { point [ 0 2 0 1 2 0 2 2 0 3 2 0 ] color [ 1 1 1 1 1 1 1 1 1 1 1 1 ] }");
  pressConvert({"a", "b"});
  ASSERT_EQ(model.build.value.count, 1) << "the second line left the scene";
  auto& strip = static_cast<NurbsPatch&>(*model.build.value[0u]);
  ASSERT_EQ(strip.dim.value, (Vec2<float>{5, 3}));
  // Row 0 comes from the line at y 0 and row 2 from the one at y 2, which puts the row between
  // them at y 1.
  for (int c = 0; c < 5; ++c) EXPECT_NEAR(at(strip, 1, c).y, 1, 1e-5f) << "the middle row lies halfway";
  EXPECT_NE(strip.cpIndex.value[0u], strip.cpIndex.value[4u]) << "an open first line leaves u open";
}

TEST_F(LineConversion, ARefusedLineChangesNothingAndSaysWhy) {
  // Two points are too few for a cap, so the conversion must refuse before it touches the build
  // list.
  Quiltex& model = openModel("DEF l NurbsLine { joinEnds TRUE point [ 0 0 0 1 0 0 ] }");
  // The log may already have lines from earlier work, so only growth past this count shows that
  // the refusal was reported.
  const int lines = debugLogLines().count;
  pressConvert({"l"});
  EXPECT_EQ(model.build.value[0u]->typeId(), int(NodeTypeId::NurbsLine));
  ASSERT_GT(debugLogLines().count, lines);
  EXPECT_STREQ(debugLogLines()[unsigned(debugLogLines().count - 1)].text(),
               "convert to patch: a line of fewer than three points");
}

TEST_F(LineConversion, LinesToHairAddsOneStrandPerLine) {
  Quiltex& model = openModel(
      "DEF a NurbsLine { point [ 0 0 0 1 0 0 2 0 0 ] } DEF b NurbsLine { point [ 0 1 0 1 1 0 2 1 0 ] }");
  select("a");
  Menu menu;
  addPatchMenuItems(menu);
  for (const Ptr<MenuItem>& item : menu.items)
    if (item->caption == "convert lines to hair") item->act();
  // Two lines and the new Hair, which is appended last and so found at index 2.
  ASSERT_EQ(model.build.value.count, 3) << "the lines stay";
  auto* hair = dynamic_cast<Hair*>(model.build.value[2u].get());
  ASSERT_NE(hair, nullptr);
  EXPECT_EQ(hair->part.value.get(), rowNode(rowNamed("p")));
  ASSERT_EQ(hair->strand.value.count, 2);
  // Strand 1 comes from line b, whose third point is (2, 1, 0); the strands follow the order of
  // the lines.
  EXPECT_EQ(static_cast<Strand&>(*hair->strand.value[1u]).point.value[2u], (Vec3<float>{2, 1, 0}));

  // Opens a model with neither parts nor builds. The lambda lets the reference be bound only after
  // the new scene is open, and the earlier model and hair are not used from here on.
  Quiltex& bare = [&]() -> Quiltex& {
    open("DEF m Quiltex { }");
    return static_cast<Quiltex&>(*rowNode(rowNamed("m")));
  }();
  EXPECT_FALSE(convertLinesToHair(bare)) << "a model without parts gets no hair";
  EXPECT_EQ(bare.build.value.count, 0);
}

TEST_F(PatchConversion, ConvertToBendySpacesTheSpineOverTheProfile) {
  Quiltex& model =
      openModel("DEF n NurbsLathe { part USE p point [ 0.1 0 0.2 0.5 0.1 1 ] weight [ 1 1 1 ] }");
  auto* lathe = static_cast<NurbsLathe*>(rowNode(rowNamed("n")));
  // The patch's address and the profile's radii are taken now, since the conversion puts another
  // build in the lathe's place.
  NurbsPatch* surface = &lathe->patch();
  M_<float> radii;
  for (const Vec2<float>& p : lathe->point.value) radii.append(p.x);
  select("n");
  Ptr<Menu> menu = new Menu;
  buildSceneTreeMenu(*menu);
  for (const Ptr<MenuItem>& item : menu->items)
    if (item->caption == "convert to bendy") item->act();
  auto* bendy = dynamic_cast<BendyLathe*>(model.build.value[0u].get());
  ASSERT_NE(bendy, nullptr);
  EXPECT_EQ(&bendy->patch(), surface) << "the lathe's patch is taken over";
  const int s = bendy->point.value.count;
  // Needed before the loop, which divides by s - 1.
  ASSERT_GT(s, 1);
  // The spine is spread evenly over the profile's height from 0 to 1: with three points, y is 0,
  // 0.5 and 1.
  for (int i = 0; i < s; ++i) EXPECT_NEAR(bendy->point.value[unsigned(i)].y, float(i) / float(s - 1), 1e-5f);
  EXPECT_EQ(bendy->radius.value, radii) << "one ring per profile point";
  EXPECT_EQ(bendy->at.value.count, 3);
}

}  // namespace

namespace {

// The converted model written, read back and rebuilt: every patch keeps its net.
TEST_F(PatchConversion, AConvertedModelReadsBackWithTheSameSurfaces) {
  for (const char* build :
       {"DEF b BoxBuild { part USE p }", "DEF r RectangleBuild { part USE p }",
        "DEF s SphereBuild { part USE p }", "DEF c CylinderBuild { part USE p }",
        "DEF t TorusBuild { part USE p }", "DEF n NurbsLathe { part USE p }",
        "DEF z BezierLatheBuild { part USE p point [0 0 .3 .25 .3 .5 .2 .75 .25 1] nopfs [3 3] "
        "bands [4 2] }",
        "DEF y BendyLathe { part USE p }"}) {
    SCOPED_TRACE(build);
    Quiltex& model = openModel(build);
    select(std::string(build).substr(4, 1).c_str());
    convertFromMenu();
    // Five staves differ from the starting count of each build listed, so a reload that fell back
    // to the starting resolution would fail the point count below.
    g_convertToPatch->control_staves.set(5);
    // The nets are kept apart from the model, because opening the written text replaces the scene.
    M_<M_<Vec3<float>>> before;
    for (NurbsPatch* patch : model.patches) before.append(patch->designPoint.value);
    String text;
    for (const Ptr<Node>& child : currentScene->childrenField->value) child->writeVrml(text, 1);
    writeRoutes(text);  // as the scene's writer ends: the nodes waiting for their routes are let go

    open(text.text());
    updateSceneAfterLoad(*currentScene);
    rebuildSceneTreeList();
    auto& reread = static_cast<Quiltex&>(*rowNode(rowNamed("m")));
    // Runs the builds once, so the patches compared below are derived from what was read and not
    // merely loaded.
    reread.runBuildCycle();
    ASSERT_EQ(reread.patches.count, before.count);
    for (int i = 0; i < before.count; ++i) {
      const M_<Vec3<float>>& points = reread.patches[unsigned(i)]->designPoint.value;
      ASSERT_EQ(points.count, before[unsigned(i)].count) << "patch " << i;
      for (int k = 0; k < points.count; ++k) {
        const Vec3<float> a = points[unsigned(k)], b = before[unsigned(i)][unsigned(k)];
        // The numbers went through text, where digits can be lost, so the tolerance is wider than
        // the 1e-5 used elsewhere.
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
      }
    }
  }
}

}  // namespace
