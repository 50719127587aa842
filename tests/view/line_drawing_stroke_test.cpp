/*
 * Checks how a drawn stroke becomes points, indices and colours in the model's line set. The
 * fixture pairs a three-point red stroke with a model that has no line shape, so a test that
 * expects lines installs one first. Repeated showings append to the same set, which is why the
 * expected counts grow from call to call.
 */
#include "view/line_drawing_stroke.h"

#include <gtest/gtest.h>

#include "builds/nurbs_line_build.h"
#include "core/node_type_registry.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"

namespace {

class StrokePreview : public ::testing::Test {
 protected:
  StrokePreview() {
    if (builtInTypeCount == 0) registerNodeTypes();
    stroke.model = model.get();
    stroke.points = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}};
    stroke.pressures = M_<int>{0, 256, 1023};
    stroke.currentColour = Color3f{1, 0, 0};
  }

  M_<Color3f>& colours() {
    // Needs a line shape on the model: neither the cast nor the dereferences check for one.
    return static_cast<Color*>(lineSetOf(model->lineShape.get())->color.value.get())->color.value;
  }

  Ptr<Quiltex> model = new Quiltex();
  LineDrawingStroke stroke;
};

TEST_F(StrokePreview, TheStrokeIsAppendedPinkOrShadedByPressure) {
  model->lineShape = newLineShape();
  showDrawnStroke(stroke);
  IndexedLineSet& lines = *lineSetOf(model->lineShape.get());
  EXPECT_EQ(static_cast<Coordinate*>(lines.coord.value.get())->point.value.count, 3);
  EXPECT_EQ(lines.coordIndex.value, (M_<int>{0, 1, 2, -1}));
  for (const Color3f& c : colours()) EXPECT_EQ(c, (Color3f{1, 0.5f, 0.5f}));

  stroke.colorPressure = true;
  showDrawnStroke(stroke);
  // Two showings of three points, each ended by -1: 2 * (3 + 1) = 8.
  EXPECT_EQ(lines.coordIndex.value.count, 8);
  EXPECT_EQ(colours()[3u], (Color3f{1, 1, 1}));
  // Pressure 256 of 1023 counts double here: 512 / 1023 is about 0.5, so green drops from 1 to
  // about 0.5.
  const float a = 512.0f / 1023;
  EXPECT_NEAR(colours()[4u].g, 1 - a, 1e-6f);
  EXPECT_EQ(colours()[5u], (Color3f{1, 0, 0}));
}

TEST_F(StrokePreview, NothingIsDrawnWithoutALineShape) {
  showDrawnStroke(stroke);
  EXPECT_FALSE(model->lineShape);
}

// The build cycle's preview shows the tool's stroke while it is drawn and while its line can be
// refitted, and nothing while the tool is idle.
TEST_F(StrokePreview, ThePreviewShowsTheStrokeWhileDrawingAndDrawnOnly) {
  model->lineShape = newLineShape();
  g_lineDrawingStroke = stroke;
  IndexedLineSet& lines = *lineSetOf(model->lineShape.get());
  const struct {
    int state;
    int indexCount;  // after the preview, counting the earlier states' lines
  } cases[] = {{0, 0}, {1, 4}, {2, 8}};
  for (const auto& c : cases) {
    g_lineDrawingStroke.state = c.state;
    refreshDrawnStrokePreview();
    EXPECT_EQ(lines.coordIndex.value.count, c.indexCount) << "state " << c.state;
  }
}

}  // namespace
