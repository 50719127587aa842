// The freehand line's fitting: control points seeded along the stroke, refits when control_points
// changes, the evolution that never raises the error and keeps the ends, pressure colours and
// strokes shorter than the control-point count.

#include "modelling/drawn_line_tool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "model/quiltex.h"
#include "nodes/paint_tools.h"
#include "nurbs/nurbs_patch.h"
#include "view/line_drawing_stroke.h"

namespace {

class DrawnLine : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    savedScene = currentScene;
    currentScene = new Scene();
    savedPalette = currentPalette;
    currentPalette = new Palette();
    currentPalette->color.value = {1, 0, 0};
    tool = new DrawNurbsLine();
    tool->stroke = &stroke;
    tool->model = model.get();
    tool->lineListed = true;  // these tests keep the line out of a build list
  }
  void TearDown() override {
    selectedControlPoints.resize(0);
    currentPalette = savedPalette;
    currentScene = savedScene;
  }
  // S samples on a quarter circle of radius 2; with zStep 1 sample i has z = i, which the search
  // never changes, so a control point's z tells which sample seeded it.
  void record(int samples, int pressure = 0, float zStep = 1) {
    stroke.points.resize(0);
    stroke.pressures.resize(0);
    for (int i = 0; i < samples; ++i) {
      const float a = 1.5707963f * float(i) / float(std::max(1, samples - 1));
      stroke.points.append({2 * std::cos(a), 2 * std::sin(a), zStep * float(i)});
      stroke.pressures.append(pressure);
    }
    tool->line = new NurbsLine();
    tool->line->model = model.get();
    stroke.state = 1;
  }
  M_<Vec3<float>>& points() { return tool->line->point.value; }
  M_<float> seedSamples() {
    M_<float> z;
    for (const Vec3<float>& p : points()) z.append(p.z);
    return z;
  }

  Ptr<Scene> savedScene;
  Ptr<Palette> savedPalette;
  Ptr<Quiltex> model = new Quiltex();
  LineDrawingStroke stroke;
  Ptr<DrawNurbsLine> tool;
};

TEST_F(DrawnLine, ControlPointsAreSeededAlongTheStrokeAndRefitWhenTheirCountChanges) {
  record(100);
  buildDrawnLine(*tool);
  EXPECT_EQ(stroke.state, 2);
  EXPECT_EQ(seedSamples(), (M_<float>{0, 12, 37, 62, 87, 99}));
  EXPECT_EQ(tool->line->uKnot.value, (M_<float>{0, 0, 0, 1, 2, 3, 4, 4, 4}));
  EXPECT_EQ(model->cp.value.count, 6) << "each control point is a shared point of the model";
  EXPECT_EQ(tool->line->cpIndex.value, (M_<int>{0, 1, 2, 3, 4, 5}));

  // step = 100 / 6 = 16: samples 0, 8, 24, 40, 56, 72, 88, 99.
  tool->control_points.set(8);
  EXPECT_EQ(seedSamples(), (M_<float>{0, 8, 24, 40, 56, 72, 88, 99}));
  EXPECT_EQ(tool->line->uKnot.value.count, 11);

  // The same count again only refits: the points stay where the last fit left them or closer.
  const float before = strokeError(*tool);
  tool->control_points.set(8);
  EXPECT_EQ(points().count, 8);
  EXPECT_LE(strokeError(*tool), before);

  // While idle a new count is only stored.
  stroke.state = 0;
  tool->control_points.set(5);
  EXPECT_EQ(points().count, 8);
  tool->control_points.set(2);
  EXPECT_EQ(tool->control_points.value, 3) << "a line needs three points";
}

TEST_F(DrawnLine, EvolvingNeverRaisesTheErrorAndKeepsTheEndsOnTheStroke) {
  record(60, 0, 0);
  buildDrawnLine(*tool);
  float error = strokeError(*tool);
  EXPECT_LT(error / 60, 0.02f) << "the curve runs close to every sample";
  for (int i = 0; i < 3; ++i) {
    tool->evolve.set(true);
    const float next = strokeError(*tool);
    EXPECT_LE(next, error) << "press " << i;
    error = next;
    EXPECT_EQ(points()[0u], stroke.points[0u]);
    EXPECT_EQ(points()[5u], stroke.points[59u]);
  }
  EXPECT_EQ(model->cp.value[5u], points()[5u]) << "the model's shared points follow";
  // Every parameter lies in [0, 1] and they run forward along the stroke.
  for (int i = 1; i < tool->strokeParams.count; ++i) {
    EXPECT_GE(tool->strokeParams[unsigned(i)], 0);
    EXPECT_LE(tool->strokeParams[unsigned(i)], 1);
  }
  EXPECT_GT(tool->strokeParams[59u], 0.95f);
}

TEST_F(DrawnLine, AStrokeShorterThanTheControlPointCountRepeatsItsSamples) {
  for (int samples : {1, 2, 4}) {
    record(samples);
    buildDrawnLine(*tool);
    ASSERT_EQ(points().count, 6) << samples;
    EXPECT_EQ(points()[0u].z, 0) << samples;
    EXPECT_EQ(points()[5u].z, float(samples - 1)) << samples;
    for (const Vec3<float>& p : points()) EXPECT_TRUE(std::isfinite(p.x) && p.z < float(samples)) << samples;
  }
}

// The nearest parameter of a straight line's middle sample is its middle.
TEST_F(DrawnLine, TheNearestParameterIsFoundFromTheLastOne) {
  NurbsLine& line = *(tool->line = new NurbsLine());
  for (int i = 0; i < 5; ++i) line.point.value.append({float(i), 0, 0});
  line.weight.value = M_<float>{1, 1, 1, 1, 1};
  line.uKnot.value = M_<float>{0, 0, 0, 1, 2, 3, 3, 3};
  EXPECT_NEAR(nearestParameter(0, {2, 0.5f, 0}, line), 0.5f, 0.01f);
  EXPECT_NEAR(nearestParameter(0.9f, {2, 0, 0}, line), 0.5f, 0.01f);
  EXPECT_NEAR(nearestParameter(0.5f, {3.9f, 0, 0}, line), 0.98f, 0.02f);
}

// White blended towards the palette colour by the pressure of the sample.
TEST_F(DrawnLine, WithColorPressureThePressureColoursTheControlPoints) {
  tool->colorPressure.value = true;
  record(10);
  stroke.pressures = M_<int>{0, 0, 1023, 512, 2000, 0, 0, 0, 0, 0};
  tool->line->color.value.resize(6);
  tool->pointPressures.resize(6);
  const struct {
    int sample;
    Color3f colour;
    float pressure;
  } cases[] = {{0, {1, 1, 1}, 0}, {2, {1, 0, 0}, 1}, {3, {1, 0.4995f, 0.4995f}, 0.5005f}, {4, {1, 0, 0}, 1}};
  for (const auto& c : cases) {
    pointPressureFromSample(*tool, 1, c.sample);
    EXPECT_NEAR(tool->pointPressures[1u], c.pressure, 1e-3f) << c.sample;
    EXPECT_NEAR(tool->line->color.value[1u].g, c.colour.g, 1e-3f) << c.sample;
    EXPECT_NEAR(tool->line->color.value[1u].r, c.colour.r, 1e-3f) << c.sample;
  }
  // A built line: the first point takes sample 1's pressure, the last the one before the end.
  record(40, 1023);
  stroke.pressures[1u] = 0;
  buildDrawnLine(*tool);
  EXPECT_EQ(tool->line->color.value[0u], (Color3f{1, 1, 1}));
  EXPECT_EQ(tool->line->color.value[5u], (Color3f{1, 0, 0}));
}

// Loop closes a finished line; with no point (or the last point) shown, point 1 becomes the shown and
// selected point, while another shown point stays.
TEST_F(DrawnLine, LoopClosesTheFinishedLineAndShowsPointOneWhenNoneIsChosen) {
  record(40);
  stroke.state = 0;
  tool->loop.set(true);
  EXPECT_FALSE(tool->line->uJoinEnds.value) << "no finished stroke";
  buildDrawnLine(*tool);
  ASSERT_EQ(stroke.state, 2);
  tool->line->uJoinEnds.value = false;
  if (tool->line->editPositions.count == 0) tool->line->editPositions.append(0);
  tool->line->editPositions.data[0] = 3;
  selectedControlPoints.resize(0);
  tool->loop.set(true);
  EXPECT_TRUE(tool->line->uJoinEnds.value);
  EXPECT_EQ(tool->line->editPositions.data[0], 3);
  EXPECT_EQ(selectedControlPoints.count, 0);

  tool->line->editPositions.data[0] = 0;
  tool->loop.set(true);
  EXPECT_EQ(tool->line->editPositions.data[0], 1);
  ASSERT_EQ(selectedControlPoints.count, 1);
  EXPECT_EQ(selectedControlPoints[0u].node, tool->line.get());
  EXPECT_EQ(selectedControlPoints[0u].index, 1);
}

}  // namespace
