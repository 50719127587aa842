// The line plan's records and list operations, and the mouse side of the picked edge.

#include "model/line_plan.h"

#include <gtest/gtest.h>

#include "core/node_type_registry.h"
#include "tests/model/insert_record.h"
#include "tests/model/patch_model.h"

namespace {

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
  NurbsPatch& odd = addPatch("odd", 11, 5);
  odd.mirror.value = true;
  M_<Insert> centre;
  centre.append(record(&odd, 1, false, 5, 5));
  EXPECT_FALSE(isLastInsertOnMirrorCentre(centre)) << "a lone record from and to the odd centre";
  EXPECT_TRUE(endsOnMirrorCentre(centre[0], 0, 1));
  EXPECT_FALSE(endsOnMirrorCentre(centre[0], 0, 2)) << "not the last record";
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

// The mirror flip, record by record: a twin's records move to the twin; on a patch that is its own
// mirror image column lines mirror with t flipped, row lines mirror their range (an odd centre at the
// chain's ends stays) and turn round; ends mirror too.
TEST_F(LinePlan, TheMirrorFlipMovesEachRecordOntoTheOtherHalf) {
  NurbsPatch& self = addPatch("self", 9, 5);
  self.mirror.value = true;
  NurbsPatch& odd = addPatch("odd", 11, 5);
  odd.mirror.value = true;
  NurbsPatch& right = addPatch("r_twin", 5, 5);
  NurbsPatch& left = addPatch("l_twin", 5, 5);
  right.mirror.value = left.mirror.value = true;
  right.mirrorPartner = &left;
  left.mirrorPartner = &right;
  NurbsPatch& plain = addPatch("plain", 5, 5);

  struct Case {
    const char* what;
    Insert before;
    NurbsPatch* patch;
    int line, from, to, seedPoint;
    float t;
    bool ascending;
  };
  Insert column = record(&self, 1, true, 0, 4);
  column.seedPoint = 2 * 9 + 1;
  Insert row = record(&self, 2, false, 0, 4);
  Insert centreRow = record(&odd, 2, false, 5, 9);
  Insert twin = record(&right, 3, true, 0, 4);
  Insert untouched = record(&plain, 1, true, 0, 4);
  const Case cases[] = {
      {"column line", column, &self, 6, 0, 4, 2 * 9 + 7, 0.75f, true},
      {"row line", row, &self, 2, 7, 3, 8, 0.25f, false},
      {"odd centre at the chain start", centreRow, &odd, 2, 5, 0, 10, 0.25f, false},
      {"twin", twin, &left, 3, 0, 4, 0, 0.25f, true},
      {"no mirror", untouched, &plain, 1, 0, 4, 0, 0.25f, true},
  };
  for (const Case& c : cases) {
    M_<Insert> plan;
    plan.append(c.before);
    mirrorPendingInserts(plan);
    const Insert& r = plan[0];
    EXPECT_EQ(r.patch, c.patch) << c.what;
    EXPECT_EQ(r.line, c.line) << c.what;
    EXPECT_EQ(r.from, c.from) << c.what;
    EXPECT_EQ(r.to, c.to) << c.what;
    EXPECT_EQ(r.seedPoint, c.seedPoint) << c.what;
    EXPECT_FLOAT_EQ(r.t, c.t) << c.what;
    EXPECT_EQ(r.ascending, c.ascending) << c.what;
  }

  M_<Insert> ends;
  ends.append(record(&self, 1, true, 0, 4));
  ends.append(record(&self, 1, true, 0, 4));
  ends[0].endPatch = &self;
  ends[0].endColumn = 2;
  ends[1].endPatch = &right;
  mirrorPendingInserts(ends);
  EXPECT_EQ(ends[0].endColumn, 5) << "n - 2 - column";
  EXPECT_EQ(ends[1].endPatch, &left);
}

// Two chains from one pick become one through the picked patch, keeping the longer way round.
TEST_F(LinePlan, ChoosingTheChainJoinsTheTwoWaysThroughThePickedPatchOnce) {
  NurbsPatch& a = addPatch("a", 5, 5);
  NurbsPatch& b = addPatch("b", 5, 5);
  NurbsPatch& c = addPatch("c", 5, 5);
  CompleteLineState& state = cutInsertTool;
  auto start = [&](int bSpan, int cSpan) {
    state = CompleteLineState{};
    state.pending.append(record(&a, 2, true, 2, 4));
    state.pending[0].anchor = true;
    state.pending.append(record(&b, 2, true, 0, bSpan));
    state.alternative.append(record(&a, 2, true, 2, 0));
    state.alternative.append(record(&c, 2, true, 0, cSpan));
  };

  start(4, 0);  // the pending way is the longer one: the alternative is put in front of it
  chooseInsertChain(true, 2, 5, state);
  ASSERT_EQ(state.pending.count, 3);
  EXPECT_EQ(state.pending[0].patch, &c);
  EXPECT_EQ(state.pending[1].patch, &a);
  EXPECT_EQ(state.pending[1].from, 0);
  EXPECT_EQ(state.pending[1].to, 4);
  EXPECT_EQ(state.pending[2].patch, &b);
  EXPECT_EQ(state.anchorIndex, 1);

  start(0, 4);  // the alternative is longer: the pending chain turns round and goes first
  chooseInsertChain(true, 2, 5, state);
  ASSERT_EQ(state.pending.count, 3);
  EXPECT_EQ(state.pending[0].patch, &b);
  EXPECT_EQ(state.pending[1].patch, &a);
  EXPECT_EQ(state.pending[1].from, 4);
  EXPECT_EQ(state.pending[1].to, 0);
  EXPECT_EQ(state.pending[2].patch, &c);
  EXPECT_EQ(state.anchorIndex, 1);
  EXPECT_TRUE(state.hoverAscending);
}

// A chain that turns back on one patch and crosses its first record: only the records between the
// crossings stay active, the crossing records cut at the crossing.
TEST_F(LinePlan, LoopDetectionKeepsTheRecordsBetweenTheCrossings) {
  NurbsPatch& p = addPatch("p", 9, 9);
  CompleteLineState& state = cutInsertTool;
  state.pending.append(record(&p, 2, true, 0, 6));   // up column line 2
  state.pending.append(record(&p, 6, false, 2, 6));  // along row line 6
  state.pending.append(record(&p, 6, true, 6, 2));   // down column line 6
  state.pending.append(record(&p, 4, false, 6, 0));  // back along row line 4, across the first
  ASSERT_TRUE(detectInsertLoop(state));
  EXPECT_TRUE(state.closedLoop);
  ASSERT_EQ(state.pending.count, 6);
  struct Expected {
    bool active;
    int from, to;
  };
  const Expected expected[] = {{false, 0, 3}, {true, 4, 6}, {true, 2, 6}, {true, 6, 2}, {true, 6, 2}, {false, 1, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(state.pending[unsigned(i)].active, expected[i].active) << i;
    EXPECT_EQ(state.pending[unsigned(i)].from, expected[i].from) << i;
    EXPECT_EQ(state.pending[unsigned(i)].to, expected[i].to) << i;
  }
  EXPECT_TRUE(isLastOfClosedLoop(4, state.pending, state));
  EXPECT_FALSE(isLastOfClosedLoop(3, state.pending, state));

  state = CompleteLineState{};
  state.pending.append(record(&p, 2, true, 0, 6));
  state.pending.append(record(&p, 6, false, 2, 6));
  state.pending.append(record(&p, 6, true, 6, 2));
  EXPECT_FALSE(detectInsertLoop(state)) << "no record crosses an earlier one";
  EXPECT_FALSE(isLastOfClosedLoop(2, state.pending, state));
}

}  // namespace
