// The planned control line turning where the mouse lies: inside a patch over the cage segment beside
// the line, and at a patch border through a picked cage edge of the seam face; the pick of a mouse
// move that starts from the saved plan and keeps it when nothing turns. The mouse is a segment named
// by its two points.

#include "model/line_plan_turns.h"

#include <gtest/gtest.h>

#include <utility>

#include "core/node_type_registry.h"
#include "model/line_plan.h"
#include "tests/model/insert_record.h"
#include "tests/model/patch_model.h"

namespace {

struct Point {
  NurbsPatch* patch = nullptr;
  int index = -1;
};

class LinePlanTurns : public ::testing::Test, public PatchModel {
 protected:
  LinePlanTurns() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }
  void TearDown() override { cutInsertTool = CompleteLineState{}; }

  // The mouse lies on the segment between the two points (either way round) and on nothing else.
  void mouseOn(Point a, Point b) {
    mouseA = a;
    mouseB = b;
  }
  SegmentUnderMouse underMouse() {
    return [this](NurbsPatch& p, int i, NurbsPatch& q, int j) {
      auto is = [](const Point& m, NurbsPatch& patch, int index) { return m.patch == &patch && m.index == index; };
      return (is(mouseA, p, i) && is(mouseB, q, j)) || (is(mouseA, q, j) && is(mouseB, p, i));
    };
  }
  void run(std::initializer_list<std::pair<NurbsPatch*, int>> entries) {
    if (entries.size() == 0) model->cageTable.append(CtrlPolyPoint{});
    for (const auto& [patch, index] : entries)
      model->cageTable.append(CtrlPolyPoint{patch, uint16_t(index), int16_t(entries.size())});
  }
  // The face across the seam of two 5 x 5 sheets side by side (left's last column on right's first)
  // over rows 1 to 3: corners left 8, right 6, right 16, left 18; the seam's row-2 points in its centre.
  void addSeamFace(NurbsPatch* left, NurbsPatch* right) {
    run({{left, 8}, {right, 6}, {right, 16}, {left, 18}});
    run({{left, 9}, {right, 5}});
    run({{right, 11}});
    run({{left, 19}, {right, 15}});
    run({{left, 13}});
    run({{left, 14}, {right, 10}});
  }
  bool turn(int index) {
    stop = false;
    return turnLinePlanAtMouse(*model, cutInsertTool, index, underMouse(), stop);
  }

  Point mouseA, mouseB;
  bool stop = false;
};

// A column record at line 4 walking rows 0 to 8 (of a 7 x 10 sheet) turns where the mouse lies over
// the segment beside it: the record is cut at the turn and a row line seed runs from the record's
// line to the side the mouse is on. t stays the picked fraction, measured from the turning point.
TEST_F(LinePlanTurns, InsideAPatchTheLineTurnsAtTheSegmentBesideIt) {
  NurbsPatch& sheet = addPatch("sheet", 7, 10);
  prepare();
  const auto at = [&](int row, int column) { return Point{&sheet, row * 7 + column}; };
  struct Case {
    const char* what;
    bool ascending;
    Point a, b;
    int cutTo, seedLine, seedTo, turnRow;
  } cases[] = {
      {"rows 3-5 of the record's own odd column, walking up", true, at(3, 5), at(5, 5), 3, 3, 5, 4},
      {"rows 3-5 of the column before the pair, walking up", true, at(3, 3), at(5, 3), 4, 4, 0, 4},
      {"rows 3-5 of the record's own odd column, walking down", false, at(3, 5), at(5, 5), 4, 4, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cutInsertTool = CompleteLineState{};
    cutInsertTool.hoverT = 0.3f;
    cutInsertTool.pending.append(c.ascending ? record(&sheet, 4, true, 0, 8) : record(&sheet, 4, true, 8, 0));
    cutInsertTool.pending.append(record(&sheet, 1, false, 0, 5));  // cut away by the turn
    cutInsertTool.pickedEdges.append(Vec2<int>{0, 0});
    mouseOn(c.a, c.b);
    ASSERT_TRUE(turn(0));
    ASSERT_EQ(cutInsertTool.pending.count, 2) << "the plan is cut after the turning record";
    EXPECT_EQ(cutInsertTool.pending[0u].to, c.cutTo);
    EXPECT_EQ(cutInsertTool.startIndex, 1);
    EXPECT_EQ(cutInsertTool.pickedEdges.count, 0);
    const Insert& seed = cutInsertTool.pending[1u];
    EXPECT_TRUE(seed.seed);
    EXPECT_TRUE(seed.active);
    EXPECT_FALSE(seed.anchor);
    EXPECT_FALSE(seed.alongColumn);
    EXPECT_EQ(seed.line, c.seedLine);
    // The turning point lies on row 4, the even row of the seed's pair either way.
    EXPECT_FLOAT_EQ(seed.t, 0.3f);
    EXPECT_EQ(seed.from, 4);
    EXPECT_EQ(seed.to, c.seedTo);
    EXPECT_EQ(seed.ascending, c.seedTo > 4);
    EXPECT_EQ(seed.turnFace, -1);
    EXPECT_EQ(seed.otherPatch, &sheet);
    EXPECT_EQ(seed.turnColumn, 4);
    EXPECT_EQ(seed.turnRow, c.turnRow);
  }

  cutInsertTool = CompleteLineState{};
  cutInsertTool.pending.append(record(&sheet, 4, true, 0, 8));
  mouseOn(at(3, 6), at(5, 6));  // two columns off the line
  EXPECT_FALSE(turn(0));
  EXPECT_EQ(cutInsertTool.pending[0u].to, 8) << "a miss changes nothing";
  EXPECT_EQ(cutInsertTool.pending.count, 1);
}

// A column line of the left sheet whose joint column is the sheet's last turns only at the seam, through
// a picked edge of the seam face: the seed runs along a row of the right sheet from the face's centre.
TEST_F(LinePlanTurns, AtAPatchBorderTheLineTurnsThroughAPickedEdgeOfTheFace) {
  NurbsPatch& left = addPatch("left", 5, 5);
  NurbsPatch& right = addPatch("right", 5, 5);
  prepare();
  for (Vec3<float>& p : right.designPoint.value) p.x += 4;
  addSeamFace(&left, &right);
  const auto plan = [&] {
    cutInsertTool = CompleteLineState{};
    cutInsertTool.hoverT = 0.3f;
    cutInsertTool.pending.append(record(&left, 3, true, 0, 3));
  };

  plan();
  EXPECT_FALSE(turn(0)) << "no picked edge";

  plan();
  cutInsertTool.pickedEdges.append(Vec2<int>{0, 0});
  EXPECT_FALSE(turn(0)) << "the picked edge is the edge along the line itself";
  EXPECT_EQ(cutInsertTool.pending[0u].to, 3);

  plan();
  mouseOn({&right, 6}, {&right, 16});
  collectPickedCageEdges(*model, cutInsertTool, underMouse());
  ASSERT_EQ(cutInsertTool.pickedEdges.count, 1);
  EXPECT_EQ(cutInsertTool.pickedEdges[0u], (Vec2<int>{0, 1}));
  ASSERT_TRUE(turn(0));
  EXPECT_EQ(cutInsertTool.pickedEdges.count, 0);
  EXPECT_EQ(cutInsertTool.startIndex, 1);
  ASSERT_EQ(cutInsertTool.pending.count, 2);
  EXPECT_EQ(cutInsertTool.pending[0u].to, 1) << "the record ends before the face's centre row";
  const Insert& seed = cutInsertTool.pending[1u];
  EXPECT_EQ(seed.patch, &right);
  EXPECT_TRUE(seed.seed);
  EXPECT_FALSE(seed.alongColumn);
  EXPECT_EQ(seed.line, 2);
  EXPECT_FLOAT_EQ(seed.t, 0.3f);
  EXPECT_TRUE(seed.ascending);
  EXPECT_EQ(seed.from, 0);
  EXPECT_EQ(seed.to, 3);
  EXPECT_EQ(seed.turnFace, 0);
  EXPECT_EQ(seed.entryEdge, 0);
  EXPECT_EQ(seed.farEdge, 2);
  EXPECT_EQ(seed.pickedEdge, 1);
  EXPECT_EQ(seed.seedPoint, 10);
  EXPECT_EQ(seed.otherPatch, &left) << "the face's two edges along the line: no patch beyond";
  EXPECT_EQ(seed.turnColumn, 3);
  EXPECT_EQ(seed.turnRow, 2);
  EXPECT_EQ(seed.extras.count, 0);
}

// A move starts from the saved plan: a turn is kept with its preview copy; a move over nothing on
// either mirror side gives the saved plan back.
TEST_F(LinePlanTurns, AMoveStartsFromTheSavedPlanAndKeepsItWhenNothingTurns) {
  NurbsPatch& sheet = addPatch("sheet", 7, 10);
  prepare();
  CompleteLineState& tool = cutInsertTool;
  tool.hoverT = 0.5f;
  tool.savedPending.append(record(&sheet, 4, true, 0, 8));
  tool.pending.append(record(&sheet, 2, false, 0, 5));  // what the last move left

  mouseOn({&sheet, 3 * 7 + 5}, {&sheet, 5 * 7 + 5});
  EXPECT_TRUE(pickControlLine(*model, tool, underMouse()));
  ASSERT_EQ(tool.pending.count, 2);
  EXPECT_EQ(tool.pending[0u].line, 4);
  EXPECT_EQ(tool.pending[1u].line, 3);
  ASSERT_EQ(tool.previewPlan.count, 2);
  EXPECT_EQ(tool.previewPlan[1u].line, 3);
  EXPECT_EQ(tool.startIndex, 1);

  mouseOn({&sheet, 0}, {&sheet, 1});
  EXPECT_FALSE(pickControlLine(*model, tool, underMouse()));
  ASSERT_EQ(tool.pending.count, 1);
  EXPECT_EQ(tool.pending[0u].to, 8) << "the saved plan is back";
  EXPECT_EQ(tool.startIndex, 0);
}

}  // namespace
