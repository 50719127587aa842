// The line plan's records and list operations, and the mouse side of the picked edge.

#include "model/line_plan.h"

#include <gtest/gtest.h>

#include "core/node_type_registry.h"
#include "tests/model/patch_model.h"

namespace {

Insert record(NurbsPatch* patch, int line, bool column, int from, int to) {
  Insert r;
  r.patch = patch;
  r.line = line;
  r.alongColumn = column;
  r.t = 0.25f;
  r.from = from;
  r.to = to;
  r.ascending = from < to;
  return r;
}

class LinePlan : public ::testing::Test, public PatchModel {
 protected:
  LinePlan() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }
  void TearDown() override { cutInsertTool = CompleteLineState{}; }
};

TEST_F(LinePlan, RecordsAreFoundByTheirSevenValuesAndThePlanTurnsRound) {
  NurbsPatch& p = addPatch("p", 5, 5);
  NurbsPatch& q = addPatch("q", 5, 5);
  M_<Insert> plan;
  plan.append(record(&p, 1, true, 0, 3));
  plan.append(record(&q, 2, false, 3, 0));
  plan.append(record(&q, 2, true, 0, 3));
  EXPECT_TRUE(findInsertRecord(plan, record(&q, 2, false, 3, 0)));
  Insert flipped = record(&q, 2, false, 3, 0);
  flipped.pickSide = true;
  EXPECT_FALSE(findInsertRecord(plan, flipped));
  EXPECT_FALSE(findInsertRecord(plan, record(&p, 1, true, 3, 0)));
  Insert seed = record(&p, 1, true, 0, 3);
  seed.joinsNext = true;
  EXPECT_TRUE(findInsertRecord(plan, seed)) << "joinsNext is not among the compared values";

  reverseInsertList(plan);
  ASSERT_EQ(plan.count, 3);
  EXPECT_EQ(plan[0].patch, &q);
  EXPECT_TRUE(plan[0].alongColumn);
  EXPECT_EQ(plan[0].from, 3);
  EXPECT_EQ(plan[0].to, 0);
  EXPECT_FALSE(plan[0].ascending);
  EXPECT_EQ(plan[2].patch, &p);
  EXPECT_TRUE(plan[1].ascending);
}

TEST_F(LinePlan, ARowLineEndsOnTheCentreOfAPatchThatIsItsOwnMirrorImage) {
  NurbsPatch& p = addPatch("p", 9, 5);
  M_<Insert> plan;
  plan.append(record(&p, 1, false, 0, 4));
  EXPECT_FALSE(isLastInsertOnMirrorCentre(plan)) << "no mirror";
  p.mirror.value = true;
  EXPECT_TRUE(isLastInsertOnMirrorCentre(plan));
  plan[0].alongColumn = true;
  EXPECT_FALSE(isLastInsertOnMirrorCentre(plan)) << "a column line";
  plan[0].alongColumn = false;
  NurbsPatch& partner = addPatch("q", 9, 5);
  p.mirrorPartner = &partner;
  EXPECT_FALSE(isLastInsertOnMirrorCentre(plan)) << "a partner takes the other half";
  p.mirrorPartner = nullptr;
  EXPECT_FALSE(isLastInsertOnMirrorCentre(M_<Insert>{}));
}

// A column pick at point 12 (row 2, column 2) of a flat 5 x 5 net at t = 0.25: the new line's first
// piece runs from (2.25, 2) to (2.25, 3) in the view.
TEST_F(LinePlan, CrossingThePickedEdgeTurnsThePlanOnceEachWay) {
  NurbsPatch& p = addPatch("p", 5, 5);
  NurbsPatch& q = addPatch("q", 5, 5);
  CompleteLineState& state = cutInsertTool;
  state.hoverPatch = &p;
  state.hoverPoint = 12;
  state.hoverAlongColumn = true;
  state.hoverT = 0.25f;
  Insert first = record(&p, 2, true, 2, 3);
  first.anchor = true;
  state.pending.append(first);
  state.pending.append(record(&q, 2, true, 0, 3));
  const Matrix view;
  const float tolerance = 0.01f;

  EXPECT_FALSE(updateLinePlanForMouse(state, {2.25f, 2.01f}, view, tolerance)) << "still on the picked point";
  EXPECT_TRUE(state.hoverAscending);
  EXPECT_EQ(state.pending[0].patch, &q);
  EXPECT_EQ(state.anchorIndex, 1);
  EXPECT_TRUE(updateLinePlanForMouse(state, {2.25f, 2.5f}, view, tolerance));
  EXPECT_EQ(state.pending[0].patch, &q) << "no second flip on the same side";
  EXPECT_TRUE(updateLinePlanForMouse(state, {2.25f, 1.5f}, view, tolerance));
  EXPECT_FALSE(state.hoverAscending);
  EXPECT_EQ(state.pending[0].patch, &p);
  EXPECT_EQ(state.pending[0].from, 2);
  EXPECT_EQ(state.anchorIndex, 0);

  // A pick on the first or last row keeps the plan and lets the tool go on at once.
  for (int border : {2, 22}) {
    state.hoverPoint = border;
    EXPECT_TRUE(updateLinePlanForMouse(state, {9, 9}, view, tolerance)) << border;
    EXPECT_EQ(state.pending[0].patch, &p);
  }
  state.pending.resize(0);
  EXPECT_FALSE(updateLinePlanForMouse(state, {9, 9}, view, tolerance));
}

}  // namespace
