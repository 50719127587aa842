/*
 * Checks how NurbsLine builds turn control points, weights and colours into the vertices, colours
 * and index list of a model's line shape. A test adds lines through the fixture, draws them with a
 * build cycle, then reads back the IndexedLineSet that the lines of the model share. Counts are
 * worked out from spans times steps, so a change to sampling or clamping shows up as a wrong
 * number.
 */
#include <gtest/gtest.h>

#include "builds/nurbs_line_build.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nurbs/nurbs_patch.h"
#include "tests/builds/build_model_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

constexpr Color3f kRed{1, 0, 0}, kBlue{0, 0, 1}, kGreen{0, 1, 0};

void expectColour(const Color3f& actual, const Color3f& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6f);
  EXPECT_NEAR(actual.g, expected.g, 1e-6f);
  EXPECT_NEAR(actual.b, expected.b, 1e-6f);
}

class NurbsLines : public BuildModelFixture {
 protected:
  NurbsLine& addLine(M_<Vec3<float>> points, M_<Color3f> lineColours = {}) {
    NurbsLine& line = addBuild<NurbsLine>("curve");
    line.point.value = points;
    // The update sizes colours, weights and knots to the points, so colours given by a test must
    // replace its result afterwards.
    line.update();
    if (lineColours.count) line.color.value = lineColours;
    return line;
  }

  void drawLines() {
    model->rebuildBuildLists();
    cycle();
  }

  IndexedLineSet& lineSet() { return *lineSetOf(model->lineShape.get()); }
  // The cast is unchecked, so call this only after drawLines() has put a Coordinate node into the
  // shape.
  M_<Vec3<float>>& vertices() { return static_cast<Coordinate*>(lineSet().coord.value.get())->point.value; }
  M_<Color3f>& vertexColours() { return static_cast<Color*>(lineSet().color.value.get())->color.value; }
};

TEST_F(NurbsLines, ATwoPointLineIsOneStraightSegmentBlendingItsTwoColours) {
  addLine(M_<Vec3<float>>{{0, 0, 0}, {1, 2, 3}}, M_<Color3f>{kRed, kBlue});
  drawLines();
  EXPECT_FALSE(cycleFailed());
  ASSERT_EQ(vertices().count, 2);
  expectNear(vertices()[0u], {0, 0, 0});
  expectNear(vertices()[1u], {1, 2, 3});
  expectColour(vertexColours()[0u], kRed);
  expectColour(vertexColours()[1u], kBlue);
  EXPECT_EQ(lineSet().coordIndex.value, (M_<int>{0, 1, -1}));
}

TEST_F(NurbsLines, ACurveIsSampledPerSpanEndsOnItsLastPointAndBlendsItsColours) {
  NurbsLine& line = addLine(M_<Vec3<float>>{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}},
                            M_<Color3f>{kRed, kBlue, kGreen, kRed, kBlue});
  drawLines();
  // Five points give three spans: 3 * 64 steps + 1 closing vertex = 193, and the index list adds
  // one -1.
  ASSERT_EQ(vertices().count, 193);
  expectNear(vertices()[0u], {0, 0, 0});
  expectNear(vertices()[192u], {4, 0, 0});
  // The first span blends over half the steps; each point's own colour starts its span.
  expectColour(vertexColours()[0u], kRed);
  expectColour(vertexColours()[32u], kBlue);
  expectColour(vertexColours()[96u], kGreen);
  expectColour(vertexColours()[192u], kBlue);
  // Sample 16 is 16/33 of the way from red to blue: the divisor is one more than the 32 steps of
  // this blend.
  expectColour(vertexColours()[16u], {1 - 16.0f / 33, 0, 16.0f / 33});
  EXPECT_EQ(lineSet().coordIndex.value.count, 194);
  EXPECT_EQ(lineSet().coordIndex.value[193u], -1);

  // Every cycle draws the lines afresh into the emptied shape.
  line.steps.value = 2;
  cycle();
  // Three spans of 2 steps plus the last point make 7 vertices.
  EXPECT_EQ(vertices().count, 7);
  EXPECT_EQ(lineSet().coordIndex.value.count, 8);
}

TEST_F(NurbsLines, LinesOfAModelShareTheShapeAndStepsAreClamped) {
  addLine(M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}});
  NurbsLine& second = addLine(M_<Vec3<float>>{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  second.steps.value = 5000;
  drawLines();
  // Three points form a single span, so the second line adds 1024 + 1 vertices to the first line's
  // 2.
  EXPECT_EQ(vertices().count, 2 + kMaxLineSteps + 1);
  EXPECT_EQ(lineSet().coordIndex.value[2u], -1);
  // Indices count through the shared vertex list: after 0, 1, -1 the second line starts at vertex
  // 2.
  EXPECT_EQ(lineSet().coordIndex.value[3u], 2);
  EXPECT_EQ(second.steps.value, 5000);
  EXPECT_EQ(newLogLines().back(), "NurbsLine curve: steps 5000 draws 1024");
}

TEST_F(NurbsLines, ARationalLineReadFromAFileKeepsItsWeightsOnItsFirstUpdate) {
  struct Case {
    const char* what;
    M_<float> weights;
    M_<float> kept;
  };
  for (const Case& c : {Case{"weights of the points", M_<float>{1, 2, 1}, M_<float>{1, 2, 1}},
                        Case{"no weights", M_<float>{}, M_<float>{1, 1, 1}},
                        Case{"too few", M_<float>{2, 2}, M_<float>{1, 1, 1}}}) {
    SCOPED_TRACE(c.what);
    NurbsLine line;
    line.point.value = M_<Vec3<float>>{{0, 0, 0}, {2, 4, 0}, {2, 0, 0}};
    line.weight.value = c.weights;
    line.update();
    // A weight list is kept only if its length matches the points; otherwise it becomes all ones.
    EXPECT_EQ(line.weight.value, c.kept);
    expectNear(line.designPoint.value[1u], {2, 4, 0});
    // point holds the coordinates times the weight, designPoint the plain ones: weight 2 turns (2,
    // 4, 0) into (4, 8, 0).
    expectNear(line.point.value[1u], {2 * c.kept[1u], 4 * c.kept[1u], 0});
    EXPECT_EQ(line.color.value.count, 3);
    EXPECT_EQ(line.dim.value, (Vec2<float>{3, 1}));
    EXPECT_EQ(line.uKnot.value.count, 6);
  }
}

TEST_F(NurbsLines, ListsThatDoNotFitThePointsAreReported) {
  NurbsLine& line = addLine(M_<Vec3<float>>{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  line.color.value.resize(1);
  drawLines();
  EXPECT_TRUE(cycleFailed());
  messages = RecordingMessageSink();
  // With the colours fitting again, the knot list, 4 entries where three points need 6, is the one
  // misfit left.
  line.color.value.resize(3);
  line.uKnot.value.resize(4);
  cycle();
  EXPECT_TRUE(cycleFailed());
}

}  // namespace
