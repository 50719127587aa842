// The transform tools' and the animation lever's handles on a recording device: which balls they
// draw by selection count and mode, where, and the depth test switched off around them and on after.

#include "view/tool_handle_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/vertex_index.h"
#include "nodes/option_tools.h"
#include "render/gizmo_scene.h"
#include "tests/model/model_fixture.h"
#include "tests/render/recording_device.h"
#include "tests/view/selected_row.h"

namespace {

const std::string kBallDraw = "drawIndexed 4 112";

class ToolHandleDrawing : public RecordingDeviceTest {
 protected:
  void SetUp() override {
    RecordingDeviceTest::SetUp();
    currentScene = new Scene;
    currentScene->mode.value = kModellingModeBit;
    buildGizmoScene();
    g_editorHooks.drawToolHandles = drawToolNodeHandles;  // as the program installs it
  }
  void TearDown() override {
    sceneTreeRows.releaseStorage();
    sceneTreeRows.resize(0);
    selectedControlPoints.resize(0);
    selectedVertices.resize(0);
    g_editorHooks.drawToolHandles = nullptr;
    releaseGizmoScene();
    currentScene = Ptr<Scene>();
    RecordingDeviceTest::TearDown();
  }
  void selectPoints(int n) {
    selectedControlPoints.resize(0);
    for (int i = 0; i < n; ++i) selectedControlPoints.append(ControlPoint{nullptr, i});
  }
  // The translations of the world matrices set, in order.
  std::vector<Vec3<float>> places() const {
    std::vector<Vec3<float>> out;
    for (const DeviceMatrix& m : device->worlds) out.push_back({m.m[12], m.m[13], m.m[14]});
    return out;
  }
  // The depth test goes off before the first ball and on again after the last.
  void expectDepthOffAround() const {
    const int off = device->find(stateCall(RenderState::zEnable, 0));
    const int ball = device->find(kBallDraw);
    ASSERT_GE(off, 0);
    ASSERT_GT(ball, off);
    EXPECT_GT(device->find(stateCall(RenderState::zEnable, 1), ball), ball);
  }
};

// Blue at the pivot moved by the translation, green at the lever tips as stored; with fewer points
// than the lever selection, or in single-active mode, no pivot or levers; nothing without points.
TEST_F(ToolHandleDrawing, TheTransformToolDrawsItsPivotAndLeversFromItsLeverSelectionOn) {
  Ptr<TransformCP> tool = new TransformCP;
  tool->pivotPoint.value = {1, 0, 0};
  tool->translation.value = {0, 2, 0};
  tool->leverTips = M_<Vec3<float>>{{5, 0, 0}, {0, 5, 0}};
  struct Case {
    int points;
    int mode;
    int balls;
  };
  const Case cases[] = {{0, kModellingModeBit, 0},
                        {2, kModellingModeBit, 0},
                        {3, kModellingModeBit, 3},
                        {3, kModellingModeBit | kSingleActiveModeBit, 0}};
  for (const Case& c : cases) {
    selectPoints(c.points);
    currentScene->mode.value = c.mode;
    device->calls.clear();
    device->worlds.clear();
    tool->render(Matrix{}, {1, 1, 1});
    EXPECT_EQ(device->count(kBallDraw), c.balls) << c.points << " " << c.mode;
    if (c.points == 0) {
      EXPECT_TRUE(device->calls.empty());
    }
  }
  selectPoints(3);
  currentScene->mode.value = kModellingModeBit;
  device->calls.clear();
  device->worlds.clear();
  tool->render(Matrix{}, {1, 1, 1});
  expectDepthOffAround();
  const std::vector<Vec3<float>> at = places();
  ASSERT_GE(at.size(), 3u);
  EXPECT_EQ(at[0], (Vec3<float>{1, 2, 0}));
  EXPECT_EQ(at[1], (Vec3<float>{0, 5, 0})) << "the lever tips from the last";
  EXPECT_EQ(at[2], (Vec3<float>{5, 0, 0}));
}

TEST_F(ToolHandleDrawing, TheObjectToolDrawsItsPivotAndHandlesOutsideSingleActiveMode) {
  Ptr<TransformObj> tool = new TransformObj;
  tool->handlePoints = M_<Vec3<float>>{{1, 0, 0}, {0, 1, 0}};
  Matrix world;
  world.setTranslation(0, 0, -4);
  tool->render(world, {1, 1, 1});
  EXPECT_EQ(device->count(kBallDraw), 3);
  expectDepthOffAround();
  ASSERT_FALSE(places().empty());
  EXPECT_EQ(places()[0], (Vec3<float>{0, 0, -4})) << "the pivot at the frame's origin";
  device->calls.clear();
  currentScene->mode.value |= kSingleActiveModeBit;
  tool->render(world, {1, 1, 1});
  EXPECT_TRUE(device->calls.empty());
}

// With a part selected and the lever ready: green balls at the lever points and a red one per
// selected vertex, where the part's mesh draws it; not ready, or with the lever selection of control
// points reached, none.
TEST_F(ToolHandleDrawing, TheLeverDrawsItsPointsAndTheSelectedVertices) {
  ModelFixture f;
  Part& part = f.addTop("body", 3);
  f.model->rebuildParts();
  part.worldCentre = {0, 0, 0};
  part.blendMatrix = Matrix{};
  selectRowUnderModel(*currentScene, f.model.get(), &part);
  Ptr<AnimLever> lever = new AnimLever;
  lever->handlePoints = M_<Vec3<float>>{{0, 3, 0}, {3, 0, 0}};
  selectedVertices.append(S_VertexIndex{&part, 2, 0});
  lever->render(Matrix{}, {1, 1, 1});
  EXPECT_EQ(device->count(kBallDraw), 3);
  expectDepthOffAround();
  const std::vector<Vec3<float>> at = places();
  EXPECT_NE(std::find(at.begin(), at.end(), Vec3<float>{2, 0, 0}), at.end()) << "a ball at vertex 2 of the part";

  lever->ready = false;
  device->calls.clear();
  lever->render(Matrix{}, {1, 1, 1});
  EXPECT_EQ(device->count(kBallDraw), 0);
  lever->ready = true;
  selectPoints(3);
  device->calls.clear();
  lever->render(Matrix{}, {1, 1, 1});
  EXPECT_EQ(device->count(kBallDraw), 0);
}

}  // namespace
