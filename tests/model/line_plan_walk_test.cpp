// The walk that carries a planned row line across the cage into the patch joined at its end, on hand-
// made cage faces: where it stops on a patch that is its own mirror image, on the mirror plane, and
// at a face that ties the line's end to no other patch.

#include "model/line_plan_walk.h"

#include <gtest/gtest.h>

#include <utility>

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

}  // namespace
