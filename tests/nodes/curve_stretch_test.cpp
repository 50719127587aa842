/*
 * Checks stretchCurve on bare lists first, then through the StretchCurve node's doIt button. A
 * stretch multiplies the control points by (at + add) / at on each axis and turns the tangent
 * angles to suit. The button finds its curve through the scene's selLine and sceneTreeRows, and an
 * applied stretch counts as a scene change and rebuilds the curve's handles.
 */
#include "nodes/curve_stretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "nodes/visual_aid.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/global_lists.h"
#include "nodes/stretch_curve.h"
#include "nodes/ec2.h"

namespace {

constexpr float pi = std::numbers::pi_v<float>;

TEST(CurveStretchTest, PointsAndAnglesFollowTheStretch) {
  struct Case {
    Vec2<float> at, add;
    float angle, expected;
  };
  // Scaling y by 1.01 takes the direction (1, 1) of pi / 4 to (1, 1.01), hence atan(1.01). Halving
  // x takes (-1, 1) of 3 pi / 4 to (-0.5, 1), hence pi - atan(2).
  const Case cases[] = {
      {{1, 1}, {0, 0.01f}, 0, 0},
      {{1, 1}, {0, 0.01f}, pi / 2, pi / 2},
      {{1, 1}, {0, 0.01f}, pi / 4, std::atan(1.01f)},
      {{2, 1}, {-1, 0}, 3 * pi / 4, pi - std::atan(2.0f)},
      {{2, 1}, {-1, 0}, -3 * pi / 4, -pi + std::atan(2.0f)},
      {{1, 1}, {0, -1}, pi / 2, pi / 2},  // flattened to nothing: the angle stays
  };
  for (const Case& c : cases) {
    M_<Vec2<float>> points{Vec2<float>{2, 3}};
    M_<float> angles{c.angle};
    ASSERT_TRUE(stretchCurve(points, angles, c.at, c.add));
    EXPECT_NEAR(angles[0], c.expected, 1e-5f) << c.angle;
    EXPECT_FLOAT_EQ(points[0].x, 2 * (c.at.x + c.add.x) / c.at.x);
    EXPECT_FLOAT_EQ(points[0].y, 3 * (c.at.y + c.add.y) / c.at.y);
  }
}

// The first call has two points but one angle; the others have a zero in at, by which the factor
// would divide.
TEST(CurveStretchTest, RefusedStretchesChangeNothing) {
  M_<Vec2<float>> points{Vec2<float>{1, 1}, Vec2<float>{2, 2}};
  M_<float> oneAngle{0.5f};
  EXPECT_FALSE(stretchCurve(points, oneAngle, {1, 1}, {0, 0.01f}));
  M_<float> angles{0.5f, 0.5f};
  EXPECT_FALSE(stretchCurve(points, angles, {0, 1}, {1, 0}));
  EXPECT_FALSE(stretchCurve(points, angles, {1, 0}, {0, 1}));
  EXPECT_FLOAT_EQ(points[1].y, 2);
  EXPECT_FLOAT_EQ(angles[1], 0.5f);
  EXPECT_FLOAT_EQ(oneAngle[0], 0.5f);
}

class CurveNode : public Node, public EC2, public VisualAid {
 public:
  void showAid() override { ++handleRebuilds; }
  Field* field(int) override { throw this; }
  int fieldCount() const override { return 0; }
  int typeId() const override { return 0; }
  M_<Vec2<float>>& controlCurvePoints() override { return points; }
  M_<float>& controlCurveAngles() override { return angles; }
  M_<Vec2<float>> points{Vec2<float>{1, 1}};
  M_<float> angles{0};
  int handleRebuilds = 0;
};

TEST(CurveStretchTest, DoItStretchesTheSelectedCurveEachPress) {
  currentScene = new Scene;
  auto* curve = new CurveNode;
  SceneTreeListItem row;
  row.node = curve;
  sceneTreeRows.append(row);
  StretchCurve tool;
  const int changesBefore = g_changeCount;
  for (int press = 0; press < 3; ++press) {
    g_changedSinceSnapshot = false;  // each press in a snapshot period of its own
    tool.doIt.set(true);
  }
  // Presses build on each other: y is multiplied by 1.01 three times, to about 1.0303.
  EXPECT_NEAR(curve->points[0].y, 1.01f * 1.01f * 1.01f, 1e-6f);
  EXPECT_FLOAT_EQ(curve->points[0].x, 1);
  EXPECT_FALSE(tool.doIt.value);
  EXPECT_FLOAT_EQ(tool.at.value.x, 1);
  EXPECT_EQ(curve->handleRebuilds, 3);
  EXPECT_EQ(g_changeCount, changesBefore + 3);

  // A selected node without a curve: nothing changes, the scene is not flagged.
  g_changedSinceSnapshot = false;
  row.node = new StretchCurve;
  sceneTreeRows.append(row);
  currentScene->selLine.value = 1;
  tool.doIt.set(true);
  EXPECT_EQ(g_changeCount, changesBefore + 3);
  curve->angles.resize(0);  // refused: no angle for the point
  currentScene->selLine.value = 0;
  tool.doIt.set(true);
  EXPECT_EQ(g_changeCount, changesBefore + 3);
  EXPECT_EQ(curve->handleRebuilds, 3);

  currentScene->selLine.value = 5;
  // Only rows 0 and 1 exist, so the row list throws its own address.
  EXPECT_THROW(tool.doIt.set(true), M_<SceneTreeListItem>*);
  // Both globals outlive the test and would hand later tests a stale selection.
  sceneTreeRows.resize(0);
  currentScene.release();
}

}  // namespace
