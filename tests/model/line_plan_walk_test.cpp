// The walk that carries a planned row line across the cage into the patch joined at its end, on hand-
// made cage faces: where it stops on a patch that is its own mirror image, on the mirror plane, and
// at a face that ties the line's end to no other patch; and on the faces stitching lays round the
// seams of a row of sheets, open and closed into a ring.

#include "model/line_plan_walk.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/node_type_registry.h"
#include "tests/model/insert_record.h"
#include "tests/model/patch_model.h"

namespace {

// Two 5 x 5 sheets side by side along x: the last column of `left` meets the first column of
// `right`, which is its own mirror image (mirrored without a partner).
class LinePlanWalk : public ::testing::Test, public PatchModel {
 protected:
  LinePlanWalk() {
    if (builtInTypeCount == 0) registerNodeTypes();
    left = &addPatch("left", 5, 5);
    right = &addPatch("right", 5, 5);
    prepare();
    right->mirror.value = true;
  }
  void shiftX(NurbsPatch& patch, float dx) {
    for (Vec3<float>& p : patch.designPoint.value) p.x += dx;
  }
  void run(std::initializer_list<std::pair<NurbsPatch*, int>> entries) {
    if (entries.size() == 0) model->cageTable.append(CtrlPolyPoint{});
    for (const auto& [patch, index] : entries)
      model->cageTable.append(CtrlPolyPoint{patch, uint16_t(index), int16_t(entries.size())});
  }
  // The face across the seam over rows 1 to 3: corners on columns 3 of left and 1 of right, the seam's
  // row-1 and row-3 points in the slots of the edges across it, the seam's row-2 points (the joint
  // of row line 1) in its centre. With an empty centre the joint of left lies in edge slot 3.
  void addSeamFace(bool emptyCentre, bool tiesRight) {
    run({{left, 8}, {right, 6}, {right, 16}, {left, 18}});
    run({{left, 9}, {right, 5}});
    run({{right, 11}});
    run({{left, 19}, {right, 15}});
    if (emptyCentre) {
      run({{left, 14}});
      run({});
      return;
    }
    run({{left, 13}});
    if (tiesRight)
      run({{left, 14}, {right, 10}});
    else
      run({{left, 14}});
  }
  M_<Insert> walkRowOne() {
    M_<Insert> chain;
    chain.append(record(left, 1, false, 0, 3));
    last = followLineAcrossCage(*model, chain);
    return chain;
  }

  NurbsPatch* left = nullptr;
  NurbsPatch* right = nullptr;
  LineWalkEnd last = LineWalkEnd::limit;
};

TEST_F(LinePlanWalk, ARowLineIntoASelfMirroredPatchStopsAtItsCentre) {
  shiftX(*right, 2);  // right's first column at x = 2, its centre off the joint
  addSeamFace(false, true);
  const M_<Insert> chain = walkRowOne();
  EXPECT_EQ(last, LineWalkEnd::mirrorCentre);
  ASSERT_EQ(chain.count, 2);
  const Insert& entered = chain[1u];
  EXPECT_EQ(entered.patch, right);
  EXPECT_FALSE(entered.alongColumn);
  EXPECT_EQ(entered.line, 1);
  EXPECT_TRUE(entered.ascending);
  EXPECT_EQ(entered.from, 0);
  EXPECT_EQ(entered.to, 2) << "the range ends at the centre column";
  EXPECT_FLOAT_EQ(entered.t, 0.25f);
  EXPECT_TRUE(chain[0u].joinsNext);
  EXPECT_EQ(chain[0u].endPatch, right);
  EXPECT_EQ(chain[0u].endRow, 2);
  EXPECT_EQ(chain[0u].endColumn, 0);
}

TEST_F(LinePlanWalk, TheWalkEndsOnTheMirrorPlaneAndAtFacesThatTieNoOtherPatch) {
  struct Case {
    const char* what;
    float rightShift;
    bool emptyCentre, tiesRight;
    LineWalkEnd end;
  } cases[] = {
      {"a row line would start on the mirror plane", 0, false, true, LineWalkEnd::onMirrorPlane},
      {"the centre holds the joint of no other patch", 2, false, false, LineWalkEnd::border},
      {"an empty-centre face holds both points but no other patch", 2, true, false, LineWalkEnd::border},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model->cageTable.resize(0);
    shiftX(*right, c.rightShift);
    addSeamFace(c.emptyCentre, c.tiesRight);
    const M_<Insert> chain = walkRowOne();
    EXPECT_EQ(last, c.end);
    EXPECT_EQ(chain.count, 1);
    EXPECT_FALSE(chain[0u].joinsNext);
    shiftX(*right, -c.rightShift);
  }
}

// Three 5 x 5 sheets in a row along x, each one's last column shared with the next one's first, the
// cage laid and stitched round the seams.
class StitchedRowWalk : public ::testing::Test, public PatchModel {
 protected:
  StitchedRowWalk() {
    if (builtInTypeCount == 0) registerNodeTypes();
    for (const char* name : {"a", "b", "c"}) {
      sheets.push_back(&addPatch(name, kSide, kSide));
      for (Vec3<float>& p : sheets.back()->designPoint.value) p.x += float((sheets.size() - 1) * (kSide - 1));
      sheets.back()->weightPoints();
    }
    prepare();
    share(sheets[0], sheets[1]);
    share(sheets[1], sheets[2]);
  }
  void share(NurbsPatch* left, NurbsPatch* right) {
    for (int r = 0; r < kSide; ++r)
      right->cpIndex.value[unsigned(r * kSide)] = left->cpIndex.value[unsigned(r * kSide + kSide - 1)];
  }
  void stitch() {
    for (NurbsPatch* sheet : sheets) sheet->inCage = true;
    model->rebuildCageVertexTable();
    stitchWholeCage(*model);
  }
  // Row line 1 of the first sheet, from its first column to its last, carried on.
  M_<Insert> walk(LineWalkEnd& end) {
    M_<Insert> chain;
    chain.append(record(sheets[0], 1, false, 0, kSide - 2));
    end = followLineAcrossCage(*model, chain);
    return chain;
  }

  static constexpr int kSide = 5;
  std::vector<NurbsPatch*> sheets;
};

TEST_F(StitchedRowWalk, ARowLineCrossesEverySeamAndStopsAtTheBorderOrWhereItCameRound) {
  stitch();
  LineWalkEnd end = LineWalkEnd::limit;
  M_<Insert> chain = walk(end);
  EXPECT_EQ(end, LineWalkEnd::border);
  ASSERT_EQ(chain.count, 3);
  for (int k = 1; k < 3; ++k) {
    SCOPED_TRACE(k);
    const Insert& entered = chain[unsigned(k)];
    EXPECT_EQ(entered.patch, sheets[unsigned(k)]);
    EXPECT_FALSE(entered.alongColumn);
    EXPECT_EQ(entered.line, 1);
    EXPECT_TRUE(entered.ascending);
    EXPECT_FLOAT_EQ(entered.t, 0.25f) << "the same fraction between the same two rows";
    EXPECT_TRUE(chain[unsigned(k - 1)].joinsNext);
    EXPECT_EQ(chain[unsigned(k - 1)].endPatch, sheets[unsigned(k)]);
    EXPECT_EQ(chain[unsigned(k - 1)].endRow, 2) << "entered at the joint row of the pair";
    EXPECT_EQ(chain[unsigned(k - 1)].endColumn, 0);
  }
  EXPECT_FALSE(chain[2u].joinsNext);

  share(sheets[2], sheets[0]);
  stitch();
  chain = walk(end);
  EXPECT_EQ(end, LineWalkEnd::closed);
  EXPECT_EQ(chain.count, 3) << "the ring's first sheet is not listed twice";
  EXPECT_FALSE(chain[2u].joinsNext);
}

}  // namespace
