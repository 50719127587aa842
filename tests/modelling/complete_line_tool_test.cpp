// The complete line tool's apply: cuts and inserts along chains of Insert records on fixture models,
// each followed by the model's sanity (lists of the size dim says, every cpIndex inside cp, a valid
// cage table) and a write and read back that rebuilds the same surfaces.

#include "modelling/complete_line_tool.h"

#include <gtest/gtest.h>

#include "model/cage_block_searches.h"
#include "modelling/mesh_tool_options.h"
#include "tests/model/insert_record.h"
#include "tests/modelling/patch_scene.h"

namespace {

int uOf(const NurbsPatch& patch) {
  return int(patch.dim.value.x);
}

int vOf(const NurbsPatch& patch) {
  return int(patch.dim.value.y);
}

class CompleteLineToolTest : public PatchSceneTest {
 protected:
  ~CompleteLineToolTest() override {
    cutInsertTool = CompleteLineState{};
    cutCompleteOptions().unstitch.value = false;
    cutCompleteOptions().continueCut.value = false;
  }

  // Arms the tool on a chain and presses Done with the chain's first patch selected.
  void apply(bool cut, std::initializer_list<Insert> chain) {
    cutInsertTool.cutMode = cut;
    cutInsertTool.mode = 4;
    for (const Insert& r : chain) cutInsertTool.pending.append(r);
    select(*cutInsertTool.pending[0].patch);
    completeRowColumnCutInsert();
  }

  NurbsPatch* patchNamed(const char* name) {
    for (NurbsPatch* patch : model->patches)
      if (patch->name == name) return patch;
    return nullptr;
  }

  // The model holds together, and written and read back it rebuilds the same surfaces.
  void expectSound() {
    model->linkMirrorPartners();
    for (NurbsPatch* patch : model->patches) {
      const int n = uOf(*patch) * vOf(*patch);
      EXPECT_EQ(patch->point.value.count, n) << patch->name.text();
      EXPECT_EQ(patch->designPoint.value.count, n) << patch->name.text();
      EXPECT_EQ(patch->weight.value.count, n) << patch->name.text();
      ASSERT_EQ(patch->cpIndex.value.count, n) << patch->name.text();
      for (int i : patch->cpIndex.value) {
        EXPECT_GE(i, 0);
        EXPECT_LT(i, model->cp.value.count);
      }
    }
    EXPECT_FALSE(cageTableHasInvalidPoint(*model));
    expectSameSurfacesReadBack();
  }

  // Centres the patch's design points on x = 0 and marks it its own mirror image.
  static void makeSelfMirrored(NurbsPatch& patch) {
    const float shift = float(uOf(patch) - 1) / 2;
    for (Vec3<float>& p : patch.designPoint.value) p.x -= shift;
    patch.weightPoints();
    patch.mirror.value = true;
  }
};

TEST_F(CompleteLineToolTest, DoneWithoutAChainOrWithoutASelectedPatchChangesNothing) {
  NurbsPatch& patch = addPatch("p", 5, 5);
  open();
  cutInsertTool.mode = 4;
  completeRowColumnCutInsert();
  EXPECT_EQ(model->build.value.count, 1);
  cutInsertTool.cutMode = true;
  cutInsertTool.pending.append(record(&patch, 1, true, 0, 4));
  select(*model);
  completeRowColumnCutInsert();
  EXPECT_EQ(model->build.value.count, 1) << "the selected row is no patch";
  EXPECT_EQ(cutInsertTool.pending.count, 1);
}

// Cuts of the fixture cases: how many pieces, their column counts, names and twins.
TEST_F(CompleteLineToolTest, ACutSplitsEachPatchAtTheJointNextToTheLine) {
  struct Case {
    const char* what;
    int columns;
    bool selfMirrored;
    int line;
    int pieces;
    std::vector<int> pieceColumns;  // in build-list order
  };
  const Case cases[] = {
      {"plain", 5, false, 1, 2, {3, 3}},
      {"line 0 is a patch edge", 5, false, 0, 1, {5}},
      {"the last tangent line is an edge", 5, false, 3, 1, {5}},
      {"self-mirrored off centre", 9, true, 1, 3, {3, 5, 3}},
      {"self-mirrored at the centre", 9, true, 3, 2, {5, 5}},
  };
  for (const Case& c : cases) {
    model = new Quiltex();
    NurbsPatch& patch = addPatch("p", c.columns, 3);
    if (c.selfMirrored) makeSelfMirrored(patch);
    open();
    apply(true, {record(&patch, c.line, true, 0, 2)});
    model->linkMirrorPartners();
    ASSERT_EQ(model->patches.count, c.pieces) << c.what;
    for (int i = 0; i < c.pieces; ++i) EXPECT_EQ(uOf(*model->patches.data[i]), c.pieceColumns[size_t(i)]) << c.what;
    if (c.selfMirrored) {
      NurbsPatch* right = patchNamed("r_side");
      NurbsPatch* left = patchNamed("l_side");
      ASSERT_TRUE(right && left) << c.what;
      EXPECT_EQ(right->mirrorPartner, left) << c.what;
      EXPECT_TRUE(left->insideOut.value) << c.what;
    }
    expectSound();
  }
}

TEST_F(CompleteLineToolTest, ATwinPairIsCutOnBothSidesAndTheNewPiecesAreTwins) {
  NurbsPatch& right = addPatch("r_arm", 5, 5);
  NurbsPatch& left = addPatch("l_arm", 5, 5);
  right.mirror.value = left.mirror.value = true;
  open();
  model->linkMirrorPartners();
  ASSERT_EQ(right.mirrorPartner, &left);
  apply(true, {record(&right, 1, false, 0, 4)});
  model->linkMirrorPartners();
  ASSERT_EQ(model->patches.count, 4);
  NurbsPatch* side = patchNamed("r_side");
  ASSERT_NE(side, nullptr);
  ASSERT_NE(side->mirrorPartner, nullptr);
  EXPECT_TRUE(side->mirrorPartner->name == "l_side");
  EXPECT_EQ(vOf(*side), 3);
  expectSound();
}

TEST_F(CompleteLineToolTest, RecordsAfterACutFollowThePiecesTheirLinesLieIn) {
  NurbsPatch& patch = addPatch("p", 9, 5);
  open();
  Ptr<NurbsPatch> keep(&patch);
  M_<Insert> list;
  list.append(record(&patch, 5, true, 0, 4));
  list.append(record(&patch, 1, true, 0, 4));
  list.append(record(&patch, 0, false, 0, 8));  // along the first row, across both cuts
  M_<MirrorPatch> touched;
  cutAlongInserts(list, *model, touched);
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 3);
  // Cut at column 6, then the second record at column 2 of the rest.
  ASSERT_EQ(list.count, 5);
  EXPECT_EQ(list[0].patch, model->patches.data[1]) << "columns 2..6";
  EXPECT_EQ(list[0].line, 3);
  EXPECT_EQ(list[1].patch, model->patches.data[2]) << "columns 0..2";
  EXPECT_EQ(list[1].line, 1);
  int rowPieces = 0;
  for (const Insert& r : list)
    if (!r.alongColumn) {
      ++rowPieces;
      EXPECT_LE(r.to, uOf(*r.patch) - 1);
    }
  EXPECT_EQ(rowPieces, 3) << "the row record covers every piece";
  expectSound();
}

TEST_F(CompleteLineToolTest, UnstitchGivesTheCutSideNewPointsAtTheOldPositions) {
  NurbsPatch& patch = addPatch("p", 5, 3, [](int c, int r) { return float(c + r) * 0.1f; });
  open();
  cutCompleteOptions().unstitch.value = true;
  apply(true, {record(&patch, 1, true, 0, 2)});
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 2);
  NurbsPatch& piece = *model->patches.data[1];
  ASSERT_EQ(uOf(piece), 3);
  for (int r = 0; r < 3; ++r) {
    const int mine = piece.cpIndex.value[unsigned(r * 3 + 2)];
    const int theirs = patch.cpIndex.value[unsigned(r * 3)];
    EXPECT_NE(mine, theirs) << r;
    const Vec3<float> a = model->cp.value[unsigned(mine)], b = model->cp.value[unsigned(theirs)];
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.z, b.z);
  }
  expectSound();
}

TEST_F(CompleteLineToolTest, ACutWithoutContinueCutsOnlyThePickedRecordsPatch) {
  NurbsPatch& a = addPatch("a", 5, 5);
  NurbsPatch& b = addPatch("b", 5, 5);
  NurbsPatch& c = addPatch("c", 5, 5);
  open();
  Insert picked = record(&b, 1, true, 0, 4);
  picked.anchor = true;
  apply(true, {record(&a, 1, true, 0, 4), picked, record(&c, 1, true, 0, 4)});
  model->rebuildBuildLists();
  EXPECT_EQ(model->patches.count, 4);
  EXPECT_EQ(uOf(a), 5);
  EXPECT_EQ(uOf(b), 3);
  EXPECT_EQ(uOf(c), 5);
  EXPECT_EQ(cutInsertTool.pending.count, 0);
  EXPECT_EQ(cutInsertTool.mode, 0);
}

TEST_F(CompleteLineToolTest, DoneSkipsRecordsWhosePatchLeftTheModel) {
  NurbsPatch& kept = addPatch("kept", 5, 5);
  open();
  Ptr<NurbsPatch> gone = new NurbsPatch();
  gone->dim.value = {5, 5};
  cutCompleteOptions().continueCut.value = true;
  Insert stale = record(gone.get(), 1, true, 0, 4);
  stale.endPatch = gone.get();
  Insert live = record(&kept, 1, true, 0, 4);
  live.endPatch = gone.get();
  apply(true, {live, stale});
  model->rebuildBuildLists();
  EXPECT_EQ(model->patches.count, 2);
  EXPECT_EQ(uOf(kept), 3);
  expectSound();
}

// A lone record: two new columns after line 2, the new joint points of the first and last rows in
// the middle of their neighbours, the knots those of the new count; later records keep their lines.
TEST_F(CompleteLineToolTest, ALoneInsertAddsTwoLinesAndLaterRecordsMoveUp) {
  NurbsPatch& patch = addPatch("p", 7, 5, [](int c, int r) { return float(c * c + r) * 0.1f; });
  open();
  M_<Insert> list;
  list.append(record(&patch, 2, true, 0, 4));
  list.append(record(&patch, 4, true, 0, 4));
  list.append(record(&patch, 1, false, 0, 6));
  insertControlLinePair(list[0], list);
  EXPECT_EQ(uOf(patch), 9);
  EXPECT_EQ(list[1].line, 6) << "a later column line above the insert";
  EXPECT_EQ(list[2].to, 8) << "a row record's range grows";
  M_<float> knots;
  makeQuadraticBezierSplineKnots(knots, 9);
  EXPECT_EQ(patch.uKnot.value, knots);
  const M_<Vec3<float>>& d = patch.designPoint.value;
  for (int row : {0, 4}) {
    const int at = row * 9;
    EXPECT_NEAR(d[unsigned(at + 4)].x, (d[unsigned(at + 3)].x + d[unsigned(at + 5)].x) / 2, 1e-5f) << row;
    EXPECT_NEAR(d[unsigned(at + 4)].z, (d[unsigned(at + 3)].z + d[unsigned(at + 5)].z) / 2, 1e-5f) << row;
  }
  EXPECT_NEAR(d[3u].x, 2.25f, 1e-5f) << "the new tangent point a quarter of the way";
  model->gatherControlPoints();
  expectSound();
}

TEST_F(CompleteLineToolTest, AnInsertOnTheRightHalfOfASelfMirroredPatchGoesInOnTheLeftAndIsMirrored) {
  NurbsPatch& patch = addPatch("p", 7, 3);
  makeSelfMirrored(patch);
  open();
  apply(false, {record(&patch, 5, true, 0, 2)});
  ASSERT_EQ(uOf(patch), 11);
  const M_<Vec3<float>>& d = patch.designPoint.value;
  EXPECT_NEAR(d[1u].x, -2.25f, 1e-5f) << "line 0 at t 0.75";
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 11; ++c) {
      EXPECT_NEAR(d[unsigned(r * 11 + c)].x, -d[unsigned(r * 11 + 10 - c)].x, 1e-5f) << r << " " << c;
      EXPECT_NEAR(d[unsigned(r * 11 + c)].y, d[unsigned(r * 11 + 10 - c)].y, 1e-5f) << r << " " << c;
    }
  expectSound();
}

// Three patches stacked along v, each crossed by column line 1: the chain's patches are cut at the
// joint next to the line, the lines go in, and the new points are shared where the records meet.
TEST_F(CompleteLineToolTest, AChainOverThreePatchesIsWeldedAtItsJoints) {
  NurbsPatch& a = addPatch("a", 5, 5);
  NurbsPatch& b = addPatch("b", 5, 5, [](int, int) { return 0.0f; });
  NurbsPatch& c = addPatch("c", 5, 5);
  for (Vec3<float>& p : b.designPoint.value) p.y += 4;
  for (Vec3<float>& p : c.designPoint.value) p.y += 8;
  b.weightPoints();
  c.weightPoints();
  open();
  Insert first = record(&a, 1, true, 0, 4);
  first.joinsNext = true;
  Insert second = record(&b, 1, true, 0, 4);
  second.joinsNext = true;
  apply(false, {first, second, record(&c, 1, true, 0, 4)});
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 5) << "the joined records' patches cut at column 2, the last one not";
  // The patches that took the lines, in chain order, and the joint points they share.
  M_<NurbsPatch*> lined;
  for (NurbsPatch* patch : model->patches)
    if (uOf(*patch) == 5 && patch != &a && patch != &b && patch != &c) lined.append(patch);
  lined.append(&c);
  ASSERT_EQ(lined.count, 3);
  EXPECT_EQ(uOf(c), 7);
  for (int k = 0; k + 1 < 3; ++k)
    for (int column : {2, 3}) {
      const NurbsPatch& lower = *lined.data[k];
      const NurbsPatch& upper = *lined.data[k + 1];
      EXPECT_EQ(lower.cpIndex.value[unsigned(4 * 5 + column)], upper.cpIndex.value[unsigned(column)])
          << k << " " << column;
    }
  expectSound();
}

}  // namespace
