// Handle balls over the model: joint balls by kind, the x-ray skeleton's failure path, and the
// Viewpoint's camera body and handles by edit mode, on a recording device.

#include "render/handle_drawing.h"

#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "nodes/viewpoint.h"
#include "render/deferred_lists.h"
#include "render/gizmo_scene.h"
#include "tests/model/model_fixture.h"
#include "tests/render/model_builders.h"
#include "tests/render/recording_device.h"

namespace {

const std::string kBallDraw = "drawIndexed 4 112";

class HandleDrawing : public RecordingDeviceTest {
 protected:
  void SetUp() override {
    RecordingDeviceTest::SetUp();
    currentScene = new Scene;
    buildGizmoScene();
  }
  void TearDown() override {
    releaseGizmoScene();
    g_cameraModel.release();
    currentScene = Ptr<Scene>();
    g_renderLast.resize(0);
    RecordingDeviceTest::TearDown();
  }
  // Two top parts, the first with a child; joints at their translations.
  void buildModel() {
    a = &f.addTop("a", 0);
    child = &f.addChild(*a, "child", 0);
    b = &f.addTop("b", 0);
    addSquare(*a, 0, 0, 1, 1, 0);
    a->translation.value = {1, 0, 0};
    child->translation.value = {0, 2, 0};
    b->translation.value = {0, 0, 3};
    f.model->effect.value = colorEffect({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    f.model->rebuildParts();
    f.model->render(Matrix{}, {1, 1, 1});
    device->calls.clear();
    device->worlds.clear();
  }
  // The translations of the world matrices the balls were drawn with, in order.
  std::vector<Vec3<float>> ballPlaces() const {
    std::vector<Vec3<float>> out;
    for (const DeviceMatrix& m : device->worlds) out.push_back({m.m[12], m.m[13], m.m[14]});
    return out;
  }

  ModelFixture f;
  Part *a = nullptr, *child = nullptr, *b = nullptr;
};

TEST_F(HandleDrawing, JointBallsAreYellowGreenAtIkGoalsAndRedAtTheHighlightedJoint) {
  buildModel();
  b->ik.value = true;
  b->ikPos.value = {5, 6, 7};
  drawJointBalls(*f.model, child);
  // a yellow, child skipped, b green at its goal (the scene's view is the identity), then child red.
  EXPECT_EQ(device->count(kBallDraw), 3);
  const std::vector<Vec3<float>> places = ballPlaces();
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0], jointOrigin(*a));
  EXPECT_EQ(places[1], (Vec3<float>{5, 6, 7}));
  EXPECT_EQ(places[2], jointOrigin(*child));
  EXPECT_EQ(jointOrigin(*child), (Vec3<float>{1, 2, 0}));

  // Balls come from their own buffers in the 28-byte coloured format.
  EXPECT_EQ(device->count("stream 28"), 3);
  EXPECT_EQ(device->count("format " + std::to_string(0x52)), 3);
}

TEST_F(HandleDrawing, XRaySkeletonOfOnePartHasNoLinesAndAFailedFillIsLoggedAndRetried) {
  buildModel();
  f.model->xRay.set(true);
  ASSERT_EQ(f.model->xRayParts.count, 2) << "a top part without children is no bone";
  device->vertexBufferRefusals = 1;
  const int lines = debugLogLines().count;
  drawModelXray(f.model->xRayDisplay.get(), *f.model, {1, 1, 1});
  ASSERT_EQ(debugLogLines().count, lines + 1);
  EXPECT_EQ(debugLogLines()[unsigned(lines)], String("Unable to render"));
  EXPECT_EQ(device->count(kBallDraw), 3) << "the joint balls still show";
  device->calls.clear();
  drawModelXray(f.model->xRayDisplay.get(), *f.model, {1, 1, 1});
  EXPECT_EQ(device->count("drawIndexed 2 1"), 1) << "drawn again in the next frame";

  ModelFixture single;
  Part& only = single.addTop("only", 0);
  addSquare(only, 0, 0, 1, 1, 0);
  single.model->effect.value = colorEffect({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  single.model->rebuildParts();
  single.model->xRay.set(true);
  device->calls.clear();
  drawModelXray(single.model->xRayDisplay.get(), *single.model, {1, 1, 1});
  EXPECT_EQ(device->count("drawIndexed 2 1"), 0);
  EXPECT_EQ(device->count(kBallDraw), 1);
  // A part of a model in x-ray shows no clue ball of its own.
  device->calls.clear();
  drawPartJointBall(only);
  EXPECT_EQ(device->count(kBallDraw), 0);
}

TEST_F(HandleDrawing, ViewpointsShowTheirCameraOutsideHomeModeAndHandlesWhenSelected) {
  Ptr<Viewpoint> viewpoint = new Viewpoint;
  viewpoint->position.value = {0, 0, 5};
  struct Case {
    int mode;
    bool camerasInAnimation;
    bool cameraDrawn;
  };
  const Case cases[] = {{0x1, true, false}, {0x2, false, false}, {0x2, true, true}, {0x100, false, true}};
  for (const Case& c : cases) {
    currentScene->mode.value = c.mode;
    g_showCamerasInAnimation = c.camerasInAnimation;
    device->calls.clear();
    drawViewpointAid(*viewpoint, Matrix{}, {1, 1, 1});
    EXPECT_EQ(device->count("drawIndexed 4 24"), c.cameraDrawn ? 1 : 0) << c.mode;
    EXPECT_EQ(device->count(kBallDraw), 0) << "not selected";
  }
  g_showCamerasInAnimation = true;
  EXPECT_EQ(g_cameraModel->translation.value, (Vec3<float>{0, 0, 5}));
}

}  // namespace
