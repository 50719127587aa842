/*
 * Extrudes tubes out of flat patches and checks the carved pieces, the caps and the tube's
 * geometry. extrudeAt() picks one control point and runs extrudePatch(), which cuts the patch up
 * and leaves the shaft, the caps, the rim's points and the normal in the global g_extrude. Setting
 * a field of that tool then goes through the editor hook to runExtrudeAction, which reshapes the
 * existing shaft. A test therefore opens its model first, extrudes second and edits fields last.
 * The fixture gives every test its own tool and hook and puts the old ones back.
 */
#include "modelling/patch_extrusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/editor_hooks.h"
#include "core/modified.h"
#include "modelling/extrusion_geometry.h"
#include "modelling/patch_helpers.h"
#include "nodes/option_tools.h"
#include "tests/modelling/patch_scene.h"
#include "ui/window_stack.h"
#include "view/hover_state.h"

namespace {

// A block of a net: rows r0 .. r0 + rows - 1, columns c0 .. c0 + cols - 1.
struct Block {
  // rows and cols are counts, not last indices: {2, 3, 4, 3} covers rows 2 to 4 and columns 4 to
  // 6.
  int r0, rows, c0, cols;
};

// Gives null for an empty pointer as well as for a node of another class, so callers may pass
// unset tool fields.
NurbsPatch* asPatch(const Ptr<Node>& node) {
  return dynamic_cast<NurbsPatch*>(node.get());
}

class PatchExtrusionTest : public PatchSceneTest {
 protected:
  // The old tool and hook are saved in the initializer list, before the body overwrites both
  // globals.
  PatchExtrusionTest() : previousExtrude(g_extrude), previousAction(g_editorHooks.optionNodeAction) {
    g_extrude = new Extrude();
    g_editorHooks.optionNodeAction = runExtrudeAction;
  }
  // The order matters: the windows close while the test's tool is still the current one, and that
  // tool drops its state before the old one takes its place.
  ~PatchExtrusionTest() override {
    closeAllWindows();  // the panel the extrusion opened
    g_extrude->dropState();
    g_extrude = previousExtrude;
    g_editorHooks.optionNodeAction = previousAction;
  }

  // The model opened without the automatic cage stitching, which would re-derive the tube from the
  // cage: the tests read the tube's own geometry.
  void open() {
    // Has to be set before the model is opened, so that opening already finds the stitching off.
    model->autoStitch.value = false;
    PatchSceneTest::open();
  }

  // The control-point numbers of a block of a u-column net, row by row.
  static M_<int> block(const M_<int>& net, int u, Block b) {
    // A net is stored row by row, so row 2, column 4 of a net seven columns wide is position 18.
    M_<int> out;
    for (int r = b.r0; r < b.r0 + b.rows; ++r)
      for (int c = b.c0; c < b.c0 + b.cols; ++c) out.append(net[unsigned(r * u + c)]);
    return out;
  }

  // Picks exactly one point, whatever was selected before. The column comes first here: column 3,
  // row 3 of a seven-column net is position 24.
  void extrudeAt(NurbsPatch& patch, int column, int row) {
    selectedControlPoints.resize(0);
    selectedControlPoints.append(ControlPoint{&patch, row * wholeCount(patch.dim.value.x) + column});
    extrudePatch();
  }

  // The listed patch that holds exactly these control points, or none.
  NurbsPatch* listedPatchWith(const M_<int>& indices) {
    // Compares the numbers in order, so a piece with the right points but reversed rows or columns
    // does not match.
    for (const Ptr<Node>& entry : model->build.value)
      if (NurbsPatch* patch = asPatch(entry); patch && patch->cpIndex.value == indices) return patch;
    return nullptr;
  }

  NurbsPatch* listedPatchNamed(const char* name) {
    for (const Ptr<Node>& entry : model->build.value)
      if (NurbsPatch* patch = asPatch(entry); patch && patch->name.equals(name)) return patch;
    return nullptr;
  }

  Extrude& tool() { return *g_extrude; }
  // Negative while the cap is not in the build list. The tool keeps hold of the cap in that state,
  // so cap() still works.
  int indexOfNodeInBuilds() { return indexOfNode(model->build.value, &cap()); }
  // Dereferences without a check, so it may only be called after an extrusion that succeeded and
  // before the tool's state is dropped.
  NurbsPatch& shaft() { return *asPatch(tool().shaft); }
  NurbsPatch& cap() { return *asPatch(tool().rightCap); }

  // Takes the row first, the other way round from extrudeAt().
  static Vec3<float> pointOf(NurbsPatch& patch, int row, int column) {
    return patch.point.value[unsigned(row * wholeCount(patch.dim.value.x) + column)];
  }

  // A counted pointer, which keeps the earlier tool alive while the global holds the test's own.
  Ptr<Extrude> previousExtrude;
  bool (*previousAction)(Node*, int);
};

void expectNear(const Vec3<float>& a, const Vec3<float>& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// The picked point of a plain 7 x 7 patch: the pieces left round the hole (each named by the block of
// the original net it holds, so neighbours share their border points), and the cap.
struct CarvingCase {
  const char* what;
  int column, row;
  std::vector<Block> pieces;
  Block cap;
};

TEST_F(PatchExtrusionTest, APlainPatchIsCarvedRoundTheCapAndTheTubeGrowsFromTheRim) {
  // The cap is three columns wide round the picked one, and usually three rows high. A pick in the
  // middle leaves rows 0 to 2 and 4 to 6 at full width, with a piece on each side of the cap
  // between them; neighbours share rows 2 and 4. A pick in row 4 would leave just rows 5 and 6
  // beyond the cap, so there the cap takes rows 3 to 6 and no strip remains.
  const CarvingCase cases[] = {
      {"the middle", 3, 3, {{0, 3, 0, 7}, {4, 3, 0, 7}, {2, 3, 4, 3}, {2, 3, 0, 3}}, {2, 3, 2, 3}},
      {"column 1: no piece left of the cap", 1, 3, {{0, 3, 0, 7}, {4, 3, 0, 7}, {2, 3, 2, 5}}, {2, 3, 0, 3}},
      {"the second-last column: no piece right of it",
       5,
       3,
       {{0, 3, 0, 7}, {4, 3, 0, 7}, {2, 3, 0, 5}},
       {2, 3, 4, 3}},
      {"three rows above: a four-row strip", 3, 4, {{0, 4, 0, 7}, {3, 4, 4, 3}, {3, 4, 0, 3}}, {3, 4, 2, 3}},
      {"row 1: no lower piece", 3, 1, {{2, 5, 0, 7}, {0, 3, 4, 3}, {0, 3, 0, 3}}, {0, 3, 2, 3}},
  };
  for (const CarvingCase& each : cases) {
    SCOPED_TRACE(each.what);
    model = new Quiltex();
    NurbsPatch& patch = addPatch("p", 7, 7);
    open();
    // Copied before the extrusion, which changes the patch: the expected pieces are all cut from
    // the original net.
    const M_<int> net = patch.cpIndex.value;
    const int pointsBefore = model->cp.value.count;
    extrudeAt(patch, each.column, each.row);
    ASSERT_TRUE(tool().shaft);
    for (const Block& piece : each.pieces) EXPECT_NE(listedPatchWith(block(net, 7, piece)), nullptr);
    EXPECT_EQ(model->build.value.count, int(each.pieces.size()) + 1) << "the pieces and the shaft; no cap";
    // The cap is not listed, yet the tool holds it with its original numbers, ready to be put back
    // by a change of end style.
    EXPECT_EQ(cap().cpIndex.value, block(net, 7, each.cap));
    EXPECT_FALSE(tool().leftCap);
    EXPECT_TRUE(tool().hole.value);
    EXPECT_EQ(shaft().dim.value, (Vec2<float>{9, 3}));
    // 27 is the full 9 by 3 net. Row 0 takes the rim's numbers, but the model still grows by nine
    // points for it.
    EXPECT_EQ(model->cp.value.count, pointsBefore + 27);
    // Row 0 is welded to the rim; the last row is the rim lifted by 0.01 along the normal (+z here).
    for (int k = 0; k < 9; ++k) {
      // Turns a place round the tube into a position in the three-column cap, which also indexes
      // the rim's saved points.
      const int ring = capRing(k, 3);
      EXPECT_EQ(shaft().cpIndex.value[unsigned(k)], cap().cpIndex.value[unsigned(ring)]);
      const Vec3<float> rim = tool().basePoints[unsigned(ring)];
      expectNear(pointOf(shaft(), 0, k), rim, "rim");
      // The rows between take their place across the tube from the cage; their height is halfway.
      EXPECT_NEAR(pointOf(shaft(), 1, k).z, 0.005f, 1e-4f) << "middle row";
      expectNear(pointOf(shaft(), 2, k), {rim.x, rim.y, 0.01f}, "top row");
    }
    expectNear(tool().normal, {0, 0, 1}, "normal");
  }
}

TEST_F(PatchExtrusionTest, APickThatLeavesNoFullCapChangesNothing) {
  struct Refused {
    const char* what;
    int u, v, column, row, picks;
  };
  // In the first or last column the cap would lack a column on one side. The two-row net is too
  // low for a cap, and two picked points do not say which one is the centre.
  const Refused cases[] = {
      {"first column", 7, 7, 0, 3, 1}, {"last column", 7, 7, 6, 3, 1},
      {"last row", 7, 7, 3, 6, 1},     {"row 0 under four rows above", 7, 7, 3, 0, 1},
      {"two rows", 5, 2, 2, 0, 1},     {"two points", 7, 7, 3, 3, 2},
  };
  for (const Refused& each : cases) {
    SCOPED_TRACE(each.what);
    model = new Quiltex();
    NurbsPatch& patch = addPatch("p", each.u, each.v);
    open();
    const M_<Vec3<float>> cp = model->cp.value;
    const M_<int> net = patch.cpIndex.value;
    selectedControlPoints.resize(0);
    // The further picks run along the row: two picks at column 3, row 3 select positions 24 and
    // 25.
    for (int k = 0; k < each.picks; ++k)
      selectedControlPoints.append(ControlPoint{&patch, each.row * each.u + each.column + k});
    extrudePatch();
    EXPECT_EQ(model->build.value.count, 1);
    EXPECT_EQ(patch.cpIndex.value, net);
    EXPECT_EQ(model->cp.value, cp);
    // The fixture's tool starts without a shaft and no case may give it one, so state left by an
    // earlier turn cannot hide a failure.
    EXPECT_FALSE(tool().shaft);
  }
}

// Two 7 x 7 twins either side of x = 0.
class TwinExtrusionTest : public PatchExtrusionTest {
 protected:
  void addTwins() {
    NurbsPatch& right = addPatch("r_p", 7, 7, [](int, int) { return 0.0f; });
    NurbsPatch& left = addPatch("l_p", 7, 7);
    // The right patch moves to x = 1 to 7 and the left gets the same points at -1 to -7. Equal
    // positions in the two nets are thus mirror images, which the row comparison below depends on.
    for (int i = 0; i < 49; ++i) {
      right.designPoint.value[unsigned(i)].x += 1;
      left.designPoint.value[unsigned(i)] = right.designPoint.value[unsigned(i)];
      left.designPoint.value[unsigned(i)].x *= -1;
    }
    // Only the design points were changed, so the weighted points are derived again before the
    // model is opened.
    right.weightPoints();
    left.weightPoints();
    right.mirror.value = left.mirror.value = true;
    open();
    // The pairs are formed once the model is open; without them the extrusion would have no twin
    // to carve.
    model->linkMirrorPartners();
  }
};

TEST_F(TwinExtrusionTest, BothSidesAreCarvedAndEveryLeftPieceIsNamedAfterItsRightTwin) {
  addTwins();
  NurbsPatch* right = listedPatchNamed("r_p");
  ASSERT_EQ(right->mirrorPartner, listedPatchNamed("l_p"));
  extrudeAt(*right, 3, 3);
  ASSERT_TRUE(tool().leftCap);
  EXPECT_TRUE(cap().name.equals("r_cap"));
  EXPECT_TRUE(tool().leftCap->name.equals("l_cap"));
  // Each name stands for a piece on either side, and the two must also be linked to each other,
  // not just named alike.
  for (const char* name : {"patchA", "patchB", "patchTemp", "shaft"}) {
    SCOPED_TRACE(name);
    NurbsPatch* r = listedPatchNamed((std::string("r_") + name).c_str());
    NurbsPatch* l = listedPatchNamed((std::string("l_") + name).c_str());
    ASSERT_NE(r, nullptr);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(r->mirrorPartner, l);
  }
  NurbsPatch& twin = *listedPatchNamed("l_shaft");
  NurbsPatch& leftCap = *asPatch(tool().leftCap);
  for (int k = 0; k < 9; ++k) {
    // The left tube starts on the left cap's rim, whose numbers the tool keeps apart from those of
    // the right one, in the same order.
    EXPECT_EQ(twin.cpIndex.value[unsigned(k)], tool().mirrorBaseIndices[unsigned(capRing(k, 3))]);
    const Vec3<float> top = pointOf(shaft(), 2, k);
    expectNear(pointOf(twin, 2, k), {-top.x, top.y, top.z}, "the twin's top row mirrors the shaft's");
  }
  // The caps are paired as well, although neither is in the build list while the end is a hole.
  EXPECT_EQ(leftCap.mirrorPartner, &cap());
  EXPECT_EQ(model->build.value.count, 10) << "r_p and l_p above, A, B, temp and shaft on each side";
}

class SelfMirroredExtrusionTest : public PatchExtrusionTest {
 protected:
  // A 7 x 7 patch across x = 0 (columns at x = -3 .. 3).
  NurbsPatch& addAcross() {
    // Columns at x = 0 to 6 move to -3 to 3, so column 3 lies on the mirror plane. The mirror flag
    // is set without a partner: the patch is its own twin.
    NurbsPatch& patch = addPatch("p", 7, 7);
    for (Vec3<float>& p : patch.designPoint.value) p.x -= 3;
    patch.weightPoints();
    patch.mirror.value = true;
    open();
    return patch;
  }
};

TEST_F(SelfMirroredExtrusionTest, TheCentreColumnGivesASplitTubeStraightUp) {
  NurbsPatch& patch = addAcross();
  extrudeAt(patch, 3, 3);
  EXPECT_TRUE(tool().centred);
  // Compared exactly: any sideways part in the normal would pull the tube off the mirror plane.
  EXPECT_EQ(tool().normal.x, 0);
  ASSERT_TRUE(tool().secondShaft);
  // The tube is split into pieces of 3 and 7 columns that meet at their ends. Their 2 and 6 spans
  // add up to the 8 of an undivided nine-column tube.
  EXPECT_EQ(shaft().dim.value.x, 3);
  EXPECT_EQ(asPatch(tool().secondShaft)->dim.value.x, 7);
  EXPECT_FALSE(tool().leftCap);
  NurbsPatch* a = listedPatchNamed("r_patchA");
  ASSERT_NE(a, nullptr);
  EXPECT_NE(listedPatchNamed("l_patchA"), nullptr);
  EXPECT_EQ(a->mirrorPartner, listedPatchNamed("l_patchA"));
}

TEST_F(SelfMirroredExtrusionTest, CapsTwoColumnsOffTheCentreTouchAndLeaveNoMiddlePiece) {
  // Columns 2 and 4 mirror each other, so picking either must give the same two caps: columns 1 to
  // 3 and columns 3 to 5, which touch in column 3.
  for (int column : {2, 4}) {
    SCOPED_TRACE(column);
    model = new Quiltex();
    NurbsPatch& patch = addAcross();
    const M_<int> net = patch.cpIndex.value;
    extrudeAt(patch, column, 3);
    ASSERT_TRUE(tool().leftCap);
    EXPECT_EQ(cap().cpIndex.value, block(net, 7, {2, 3, 1, 3}));
    M_<int> left = block(net, 7, {2, 3, 3, 3});
    // Exchanges the ends of each row, so columns 3, 4, 5 are expected as 5, 4, 3. The left cap
    // then runs from the outside to the centre, just as columns 1, 2, 3 do on the right.
    for (int r = 0; r < 3; ++r) std::swap(left.data[r * 3], left.data[r * 3 + 2]);
    EXPECT_EQ(tool().leftCap->name.equals("l_cap"), true);
    EXPECT_EQ(asPatch(tool().leftCap)->cpIndex.value, left) << "the left cap is turned to the mirror side";
    EXPECT_NE(listedPatchNamed("r_patchTemp"), nullptr);
    EXPECT_NE(listedPatchNamed("l_patchTemp"), nullptr);
    EXPECT_EQ(model->build.value.count, 6) << "rows above and below, the two temporary pieces, two shafts";
  }
}

// ---- the field actions

TEST_F(PatchExtrusionTest, DistanceZeroPutsEveryRowOnTheRim) {
  NurbsPatch& patch = addPatch("p", 7, 7);
  open();
  extrudeAt(patch, 3, 3);
  // A tube of no height is allowed: its rows fall onto the rim's plane but the shaft remains, so
  // the next distance can raise it again.
  tool().distance.set(0);
  for (int k = 0; k < 9; ++k) {
    const Vec3<float> rim = tool().basePoints[unsigned(capRing(k, 3))];
    expectNear(pointOf(shaft(), 0, k), rim, "row 0 on the rim");
    expectNear(pointOf(shaft(), 2, k), rim, "the top on the rim");
    EXPECT_NEAR(pointOf(shaft(), 1, k).z, 0, 1e-4f) << "the row between in the rim's plane";
  }
  tool().distance.set(0.5f);
  // Place 4 round the tube is the cap's corner at (4, 4), and only its height follows the
  // distance.
  expectNear(pointOf(shaft(), 2, 4), {4, 4, 0.5f}, "the top row follows the distance");
  expectNear(model->cp.value[unsigned(shaft().cpIndex.value[unsigned(2 * 9 + 4)])], {4, 4, 0.5f},
             "the model's shared points too");
}

TEST_F(PatchExtrusionTest, InsertionsSetTheRowsAndRepeatedEditsKeepTheControlPointCount) {
  NurbsPatch& patch = addPatch("p", 7, 7);
  open();
  // Counted before the extrusion, so the shaft's own points are part of what is checked.
  const int before = model->cp.value.count;
  extrudeAt(patch, 3, 3);
  tool().distance.set(1);
  // The list grows, shrinks and repeats a value. Every insertion adds two rows to a base of one: 2
  // gives 5 rows, 128 gives 257, and 1 returns to 3.
  for (int insertions : {3, 2, 2, 128, 1}) {
    SCOPED_TRACE(insertions);
    tool().insertions.set(insertions);
    const int rows = 2 * insertions + 1;
    EXPECT_EQ(shaft().dim.value, (Vec2<float>{9, float(rows)}));
    EXPECT_EQ(shaft().point.value.count, 9 * rows);
    // The total depends on the present rows alone, so an edit has to give up the points of the
    // shaft it replaces before it adds new ones.
    EXPECT_EQ(model->cp.value.count, before + 9 * rows);
    EXPECT_NEAR(pointOf(shaft(), insertions, 0).z, 0.5f, 1e-4f) << "the middle row halfway up";
    EXPECT_EQ(shaft().cpIndex.value[0u], cap().cpIndex.value[0u]) << "row 0 stays on the rim";
  }
}

TEST_F(PatchExtrusionTest, PointsAddedByOtherEditsAreNeverCutAway) {
  NurbsPatch& patch = addPatch("p", 7, 7);
  open();
  extrudeAt(patch, 3, 3);
  // Stands for an edit made elsewhere: the point lies behind the shaft's own, so cutting the list
  // back to where the shaft began would destroy it. A weight is added too, since the two lists run
  // in parallel.
  model->cp.value.append(Vec3<float>{7, 7, 7});
  model->cw.value.append(1);
  const int count = model->cp.value.count;
  // Five rows of nine make 45 new points. They all go to the end and the old shaft's points keep
  // their places, which leaves the number of the foreign point valid.
  tool().insertions.set(2);
  EXPECT_EQ(model->cp.value.count, count + 45) << "fresh points at the end";
  EXPECT_EQ(model->cp.value[unsigned(count - 1)], (Vec3<float>{7, 7, 7}));
  // Position 36 starts the last of the five rows; a number from count upwards shows that it uses
  // one of the new points.
  EXPECT_GE(shaft().cpIndex.value[unsigned(9 * 4)], count);
}

TEST_F(PatchExtrusionTest, EndStylesSwitchLikeRadioButtons) {
  NurbsPatch& patch = addPatch("p", 7, 7);
  open();
  extrudeAt(patch, 3, 3);
  tool().distance.set(1);
  tool().spiderWebCenter.set(true);
  EXPECT_TRUE(tool().spiderWebCenter.value);
  EXPECT_FALSE(tool().hole.value);
  // The last row starts at position 18. All nine of its places refer to a single point at the
  // cap's centre, (3, 3), raised by the distance of 1.
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(shaft().cpIndex.value[unsigned(18 + k)], shaft().cpIndex.value[18u]) << "one point";
    expectNear(pointOf(shaft(), 2, k), {3, 3, 1}, "at the cap's centre");
  }
  tool().cap.set(true);
  EXPECT_TRUE(tool().cap.value);
  EXPECT_FALSE(tool().spiderWebCenter.value);
  ASSERT_GE(indexOfNodeInBuilds(), 0) << "the cap is back in the build list";
  // The cap has moved up: its border now takes its numbers from the shaft's last row instead of
  // the rim, so the two stay joined when that row moves.
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(cap().cpIndex.value[unsigned(capRing(k, 3))], shaft().cpIndex.value[unsigned(18 + k)])
        << "the cap's border is the shaft's last row";
  // Taken before the same style is set again, to show that the repeat neither counts as an edit
  // nor renumbers the cap.
  const int changes = g_changeCount;
  const M_<int> capIndices = cap().cpIndex.value;
  g_changedSinceSnapshot = false;
  tool().cap.set(true);
  EXPECT_EQ(g_changeCount, changes) << "cap again changes nothing";
  EXPECT_FALSE(g_changedSinceSnapshot);
  EXPECT_EQ(cap().cpIndex.value, capIndices);
  tool().hole.set(true);
  EXPECT_TRUE(tool().hole.value);
  EXPECT_FALSE(tool().cap.value);
  EXPECT_LT(indexOfNodeInBuilds(), 0);
}

TEST_F(PatchExtrusionTest, TheActionsDoNothingOnceTheModelLeftTheScene) {
  NurbsPatch& patch = addPatch("p", 7, 7);
  open();
  extrudeAt(patch, 3, 3);
  const M_<Vec3<float>> points = shaft().point.value;
  // Holds the shaft beyond the moment the tool lets go of it, so its points can still be read at
  // the end.
  Ptr<NurbsPatch> kept = &shaft();
  // Takes the model out of the scene only; the tool still points at the shaft, and the actions
  // have to notice that the model is gone.
  currentScene->childrenField->value.resize(0);
  rebuildSceneTreeList();
  tool().distance.set(2);
  tool().insertions.set(4);
  tool().cap.set(true);
  EXPECT_FALSE(tool().shaft) << "the state is dropped";
  EXPECT_EQ(kept->point.value, points);
}

// The lock path: with a Lock row selected, the distance moves the selected points of the lock from
// their starts along the normal.
TEST_F(PatchExtrusionTest, OnALockTheDistanceMovesTheSelectedPointsAlongTheNormal) {
  Lock& lock = addPatch<Lock>("lock", 3, 3);
  open();
  select(lock);
  Ptr<TransformCP> previousTool = g_transformCP;
  g_transformCP = new TransformCP();
  selectedControlPoints.resize(0);
  // The starts run in parallel with the selected points, one for each in the same order, so both
  // lists are emptied and filled together.
  selectedControlPointStarts.resize(0);
  for (int i : {0, 4}) {
    selectedControlPoints.append(ControlPoint{&lock, i});
    selectedControlPointStarts.append(lock.designPoint.value[unsigned(i)]);
  }
  // Sets by hand what an extrusion would have left behind: the lock as the cap, and a normal to
  // move along.
  tool().rightCap = &lock;
  tool().normal = {0, 0, 1};
  // Each selected point goes to its start plus 0.5 times the normal, so point 4 moves from (1, 1,
  // 0) to (1, 1, 0.5).
  tool().distance.set(0.5f);
  expectNear(lock.designPoint.value[0u], {0, 0, 0.5f}, "point 0");
  expectNear(lock.designPoint.value[4u], {1, 1, 0.5f}, "point 4");
  expectNear(lock.designPoint.value[8u], {2, 2, 0}, "an unselected point stays");
  expectNear(model->cp.value[unsigned(lock.cpIndex.value[4u])], {1, 1, 0.5f}, "the model's point follows");
  // The starts and the transform tool are globals that the fixture's destructor does not put back,
  // so the test does it here.
  selectedControlPointStarts.resize(0);
  g_transformCP = previousTool;
}

}  // namespace
