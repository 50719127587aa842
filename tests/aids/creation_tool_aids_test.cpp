// The aids of the line and lathe tools: lines and markers in each state.

#include "aids/creation_tool_aids.h"

#include <gtest/gtest.h>

#include <string>

#include "aids/aid_geometry.h"
#include "builds/nurbs_lathe.h"
#include "nodes/geometry_data.h"
#include "nurbs/nurbs_patch.h"
#include "tests/aids/aid_fixture.h"

namespace {

// Node types are registered once per process, while the gizmo pieces are made and dropped around
// each test, so no lines or markers carry over from one to the next. The helpers read the shared
// line shape and holder that the aid functions fill.
class CreationToolAids : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    makeGizmoPieces();
  }
  void TearDown() override { dropGizmoPieces(); }

  static IndexedLineSet& lines() { return static_cast<IndexedLineSet&>(*g_aidLineShape->geometry.value); }
  static int pointCount() { return lineSetCoord(lines())->point.value.count; }
  // The markers after the line shape, by ball: 'r' red, 'g' green.
  static std::string markers() {
    // Child 0 is the line shape, so the walk starts at 1. Any ball other than the red one is
    // reported as 'g'.
    std::string text;
    const M_<Ptr<Node>>& children = g_aidLineHolder->children.value;
    for (int i = 1; i < children.count; ++i) {
      auto& marker = static_cast<Transform&>(*children.data[i]);
      text += marker.children.value[0u].get() == g_redBall.get() ? 'r' : 'g';
    }
    return text;
  }
};

TEST_F(CreationToolAids, TheLineShowsItsPolygonAndAMarkerPerPoint) {
  Ptr<NurbsLine> line = new NurbsLine();
  line->point.value.append({0, 0, 0});
  line->editPositions.append(0);
  showAddNurbsLineAid(*line, false);
  EXPECT_EQ(pointCount(), 0) << "one point draws no line";
  EXPECT_EQ(markers(), "r");
  EXPECT_EQ(g_shownAid, g_aidLineHolder.get());

  line->point.value.append({1, 0, 0});
  line->point.value.append({1, 1, 0});
  // The edit position moves to the last point, and the red marker follows it.
  line->editPositions.data[0] = 2;
  showAddNurbsLineAid(*line, false);
  EXPECT_EQ(pointCount(), 3);
  EXPECT_EQ(lines().coordIndex.value, (M_<int>{0, 1, 2}));
  EXPECT_EQ(markers(), "ggr");
  showAddNurbsLineAid(*line, true);
  // Of the three points only the middle one keeps a marker; the selected point 2 is an end, so no
  // red is left.
  EXPECT_EQ(markers(), "g") << "a closed line's ends carry no marker";

  line->editPositions.resize(0);
  // At least one edit position is required, even for an open line with points.
  EXPECT_ANY_THROW(showAddNurbsLineAid(*line, false));
}

TEST_F(CreationToolAids, TheLatheShowsItsAxisTheOfferedDirectionsAndItsProfileJunctions) {
  Ptr<NurbsLathe> lathe = new NurbsLathe();
  lathe->point.value.resize(0);
  lathe->translation.value = {1, 0, 0};
  showAddLatheAid(*lathe, 2);
  // Each direction line brings its own two points, so the total is 14 with no start point shared.
  EXPECT_EQ(pointCount(), 2 + 2 * 6) << "the axis and a line to each of the six directions";
  EXPECT_EQ(markers(), "ggggggg") << "the axis end and the six directions";
  // The axis starts at the lathe's translation.
  EXPECT_EQ(lineSetCoord(lines())->point.value[0u], (Vec3<float>{1, 0, 0}));

  for (int i = 0; i < 5; ++i) lathe->point.value.append({float(i), 0});
  showAddLatheAid(*lathe, 3);
  // The plus sign is two strokes of two points each, which makes 11 in all.
  EXPECT_EQ(pointCount(), 5 + 2 + 4) << "the profile, the axis and the plus sign";
  // Five points: markers on 0, 1, 3 and the last (4), then the axis end.
  EXPECT_EQ(markers(), "gggrg");
}

}  // namespace
