// The aid framework: which node's aid a refresh shows, the defaults of nodes without handles, the
// shared arc and polyline builders, and the lathe profile's arcs and vertex drag.

#include <cmath>
#include <numbers>

#include "aids/aid_geometry.h"
#include "core/held_keys.h"
#include "nodes/deformers.h"
#include "platform/message_box.h"
#include "tests/aids/aid_fixture.h"

namespace {

using VisualAidFramework = AidFixture;

TEST_F(VisualAidFramework, ARowWithoutHandlesShowsNoAidAndAPatchRowShowsItsCage) {
  NurbsPatch& patch = patchRow("a", 3, 3);
  prepare();
  Ptr<Transform> plain = new Transform();
  addRow(plain.get(), 0);
  select(&patch);
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, g_cageHolder.get());

  select(plain.get());
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, nullptr);

  // A selected row outside the list shows none rather than failing the command that refreshed.
  g_shownAid = g_cageHolder.get();
  currentScene->selLine.value = 99;
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, nullptr);
}

TEST_F(VisualAidFramework, WithoutTheAidsOrTheGizmoPiecesNothingIsShown) {
  NurbsPatch& patch = patchRow("a", 3, 3);
  prepare();
  select(&patch);
  uninstallVisualAids();
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, nullptr);

  installVisualAids();
  g_cageHolder = nullptr;
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, nullptr);
}

TEST_F(VisualAidFramework, NodesWithoutTheirOwnOperationsDragNothingAndExplainCentring) {
  NurbsPatch& patch = patchRow("a", 3, 3);
  prepare();
  const M_<Vec3<float>> before = patch.designPoint.value;
  patch.dragHandle(5, 5, 0);
  EXPECT_EQ(patch.designPoint.value, before);

  RecordingMessageSink sink;
  MessageSink* previous = setMessageSink(&sink);
  patch.centerViewOnHandle();
  setMessageSink(previous);
  ASSERT_EQ(sink.requests().size(), 1u);
  EXPECT_EQ(sink.requests()[0].text, "A Part or B\xE9zier node type must be selected for this command");
  EXPECT_EQ(sink.requests()[0].caption, kMessageCaption);
  EXPECT_EQ(sink.requests()[0].style, uint32_t(messageIconInformation));
}

TEST(AidGeometry, ArcsHaveAHundredSegmentsPerTurnAndAtLeastTwo) {
  struct Case {
    double sweep;
    int points;
  } cases[] = {{0, 3}, {2 * std::numbers::pi, 101}, {-std::numbers::pi, 51}, {0.01, 3}};
  for (const Case& c : cases) {
    M_<Vec3<float>> points;
    points.append(Vec3<float>{9, 9, 9});
    appendArc(points, 1, 2, 0.5, std::numbers::pi / 2, c.sweep);
    ASSERT_EQ(points.count, 1 + c.points) << c.sweep;
    EXPECT_NEAR(points[1].x, 1, 1e-6f);
    EXPECT_NEAR(points[1].y, 2.5f, 1e-6f);
    const double end = std::numbers::pi / 2 + c.sweep;
    EXPECT_NEAR(points[unsigned(c.points)].x, 1 + 0.5 * std::cos(end), 1e-5) << c.sweep;
    EXPECT_NEAR(points[unsigned(c.points)].y, 2 + 0.5 * std::sin(end), 1e-5) << c.sweep;
  }
}

TEST(AidGeometry, SequentialIndicesRunThroughEveryPointWithoutATerminator) {
  M_<int> indices{7, 7, 7, 7, 7};
  M_<Vec3<float>> points;
  setSequentialIndices(indices, points);
  EXPECT_EQ(indices.count, 0);
  points.resize(3);
  setSequentialIndices(indices, points);
  EXPECT_EQ(indices, (M_<int>{0, 1, 2}));
}

class LatheProfile : public ::testing::Test {
 protected:
  void SetUp() override { currentScene = new Scene(); }
  void TearDown() override {
    heldKeys().clear();
    currentScene.release();
  }
  CCLathe lathe;
};

TEST_F(LatheProfile, SegmentsChainArcsAndAZeroAngleMovesNothing) {
  lathe.baseRad.value = 1;
  lathe.curve.value = M_<float>{float(std::numbers::pi / 2), float(std::numbers::pi / 2), 0};
  lathe.distance.value = M_<float>{float(std::numbers::pi / 2), 2};
  lathe.rebuildSegments();
  ASSERT_EQ(lathe.segments.count, 3);
  const CCLathe::Segment& first = lathe.segments[0];
  EXPECT_FLOAT_EQ(first.startOffsetX, 1);
  EXPECT_FLOAT_EQ(first.endX, 1);
  // Arc 1: radius 1 about (1, -1), from (1, 0) (polar angle pi/2) a quarter turn on to (0, -1).
  const CCLathe::Segment& arc = lathe.segments[1];
  EXPECT_NEAR(arc.centerX, 1, 1e-6f);
  EXPECT_NEAR(arc.centerY, -1, 1e-6f);
  EXPECT_NEAR(arc.endX, 0, 1e-6f);
  EXPECT_NEAR(arc.endY, -1, 1e-6f);
  // A zero angle: its end equals its start.
  const CCLathe::Segment& flat = lathe.segments[2];
  EXPECT_NEAR(flat.endX, arc.endX, 1e-6f);
  EXPECT_NEAR(flat.endY, arc.endY, 1e-6f);

  lathe.curve.value.resize(0);
  lathe.rebuildSegments();
  EXPECT_EQ(lathe.segments.count, 0);
}

TEST_F(LatheProfile, DraggingVerticesFitsArcsSnapsStraightAndKeepsTheBaseRadiusOffTheAxis) {
  lathe.baseRad.value = 1;
  lathe.curve.value = M_<float>{float(std::numbers::pi / 2), 0.5f};
  lathe.distance.value = M_<float>{1};
  lathe.moveCurveVertex(0, -2, 3);
  EXPECT_EQ(lathe.baseRad.value, 0);
  lathe.moveCurveVertex(0, 1, 3);
  EXPECT_EQ(lathe.baseRad.value, 1);

  // Arc 1 starts at (1, 0) heading -x: a target nearly straight ahead with Shift held snaps to
  // straight, never to an angle of 0.
  lathe.curve.value[1] = 0.01f;
  heldKeys().press(vkLeftShift);
  lathe.moveCurveVertex(1, -1, 0.001f);
  EXPECT_FLOAT_EQ(lathe.curve.value[1], 0.0001f);
  EXPECT_NEAR(lathe.distance.value[0], 2, 1e-5f);
  heldKeys().clear();

  // Without Shift the arc through the target: the quarter circle of radius 1 ending at (0, -1).
  lathe.moveCurveVertex(1, 0, -1);
  EXPECT_NEAR(lathe.curve.value[1], std::numbers::pi / 2, 1e-5);
  EXPECT_NEAR(lathe.distance.value[0], std::numbers::pi / 2, 1e-5);

  // Beyond the vertices, or exactly on the tangent without snapping: nothing changes.
  const M_<float> curve = lathe.curve.value;
  lathe.moveCurveVertex(2, 5, 5);
  lathe.moveCurveVertex(1, -1, 0);
  EXPECT_EQ(lathe.curve.value, curve);
}

}  // namespace
