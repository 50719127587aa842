// The frame's order of drawing and its device states, seen through a recording device.

#include <gtest/gtest.h>

#include <cstring>

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "nodes/device_fog.h"
#include "nodes/grid.h"
#include "nodes/lights_fog.h"
#include "nodes/settings.h"
#include "render/deferred_lists.h"
#include "render/grid_lines.h"
#include "render/renderer.h"
#include "tests/render/recording_device.h"
#include "tests/render/scene_builders.h"

namespace {

class FrameOrderTest : public RecordingDeviceTest {
 protected:
  void TearDown() override {
    currentScene = Ptr<Scene>();
    g_grid = Ptr<Grid>();
    RecordingDeviceTest::TearDown();
  }

  int drawsOfTriangles() const { return device->count("drawIndexed 4 2"); }
};

TEST_F(FrameOrderTest, GridIsDrawnBeforeTheSceneChildren) {
  Scene& scene = openScene({0, 0, 0}, {coloredSquare({1, 0, 0}, 0, 0, 1, 1)});
  g_grid = made<Grid>();
  g_grid->xyPlane.value = true;
  g_grid->rebuildLines();
  scene.grid.value = Ptr<Node>(g_grid.get());
  renderFrame();
  int lines = device->find("drawIndexed 2 34");
  int triangles = device->find("drawIndexed 4 2");
  ASSERT_GE(lines, 0);
  EXPECT_LT(lines, triangles);

  device->calls.clear();
  g_grid->show.value = false;
  renderFrame();
  EXPECT_EQ(device->find("drawIndexed 2 34"), -1);
}

TEST_F(FrameOrderTest, TransparentShapesAreDrawnLastFirstAfterOpaqueOnesWithTheirPlace) {
  auto first = coloredSquare({1, 0, 0}, 0, 0, 1, 1, 0.5f);
  auto second = coloredSquare({0, 1, 0}, 0, 0, 1, 1, 0.5f);
  openScene({0, 0, 0}, {first, translated({0.25f, 0, 0}, {second}), coloredSquare({0, 0, 1}, -1, -1, 0, 0)});
  renderFrame();

  int blendOn = device->find(stateCall(RenderState::alphaBlendEnable, 1));
  int blendOff = device->find(stateCall(RenderState::alphaBlendEnable, 0), blendOn);
  ASSERT_GE(blendOn, 0);
  ASSERT_GE(blendOff, 0);
  // The opaque blue square comes first, then the two deferred ones between the blend states.
  int opaque = device->find("drawIndexed 4 2");
  EXPECT_LT(opaque, blendOn);
  int deferredFirst = device->find("drawIndexed 4 2", blendOn);
  int deferredSecond = device->find("drawIndexed 4 2", deferredFirst + 1);
  EXPECT_LT(deferredSecond, blendOff);
  EXPECT_EQ(g_transparencyList.count, 0);

  // Materials: blue, then green (met last, drawn first), then red.
  ASSERT_GE(device->materials.size(), 3u);
  const auto& greenFirst = device->materials[device->materials.size() - 2];
  EXPECT_FLOAT_EQ(greenFirst.diffuse.g, 1);
  EXPECT_FLOAT_EQ(greenFirst.diffuse.a, 0.5f);
  // The green square was deferred inside the Transform: it is drawn with that translation.
  const DeviceMatrix& greenWorld = device->worlds[device->worlds.size() - 2];
  EXPECT_FLOAT_EQ(greenWorld.m[12], 0.25f);
  EXPECT_FLOAT_EQ(device->worlds.back().m[12], 0);
}

TEST_F(FrameOrderTest, OpaqueSceneSetsNoBlendStates) {
  openScene({0, 0, 0}, {coloredSquare({1, 0, 0}, 0, 0, 1, 1)});
  renderFrame();
  EXPECT_EQ(device->find(stateCall(RenderState::alphaBlendEnable, 1)), -1);
  EXPECT_EQ(device->find("stage 0 " + std::to_string(int(TextureStageState::alphaOp)) + "=2"), -1);
}

TEST_F(FrameOrderTest, SharedFaceSetRebuildsOnceForAllUsersAndNotInTheNextFrame) {
  auto faces = square(0, 0, 1, 1);
  auto look = appearanceWith(material({1, 1, 1}));
  openScene({0, 0, 0}, {shape(faces, look), shape(faces, look)});
  renderFrame();
  EXPECT_EQ(device->vertexBuffersMade, 2);
  renderFrame();
  EXPECT_EQ(device->vertexBuffersMade, 2);

  auto* coord = static_cast<Coordinate*>(faces->coord.value.get());
  coord->point.append(Vec3<float>{2, 2, 0});  // an unused point: the list changed
  ASSERT_EQ(coord->built, 0);
  renderFrame();
  EXPECT_EQ(device->vertexBuffersMade, 4);
  EXPECT_EQ(coord->built, 1);
  renderFrame();
  EXPECT_EQ(device->vertexBuffersMade, 4);
  EXPECT_EQ(drawsOfTriangles(), 8);
}

TEST_F(FrameOrderTest, FogGoesOffOneFrameAfterItsNodeIsGone) {
  auto fog = made<Fog>();
  fog->fogType.value = String("LINEAR");
  fog->visibilityRange.value = 10;
  Scene& scene = openScene({0, 0, 0}, {fog, coloredSquare({1, 0, 0}, 0, 0, 1, 1)});
  const std::string fogOn = stateCall(RenderState::fogEnable, 1);
  const std::string fogOff = stateCall(RenderState::fogEnable, 0);
  renderFrame();
  EXPECT_EQ(device->count(fogOn), 1);
  scene.children.value.erase(0);
  device->calls.clear();
  renderFrame();
  EXPECT_EQ(device->count(fogOff), 1);
  device->calls.clear();
  renderFrame();
  EXPECT_EQ(device->count(fogOff), 0);
}

TEST_F(FrameOrderTest, ShapeWithoutAppearanceDrawsNothing) {
  openScene({0, 0, 0}, {shape(square(0, 0, 1, 1), Ptr<Node>())});
  renderFrame();
  EXPECT_EQ(drawsOfTriangles(), 0);
  EXPECT_EQ(device->vertexBuffersMade, 0);
}

}  // namespace

namespace {

TEST_F(FrameOrderTest, FramesPerSecondShowOnlyWithTheSettingAndAfterASecond) {
  settingsNode = made<Settings>();
  openScene({0, 0, 0}, {});
  renderFrame();
  EXPECT_EQ(device->find("text FPS    0.00 @0-18 110 4294967040"), -1);  // showFPS is off
  settingsNode->showFPS.value = true;
  // The rate is counted in this process since the last second ended: the first counted frame ends
  // the second an earlier test began, then the rate starts from none.
  renderFrame();
  g_fps = 0;
  renderFrame();
  EXPECT_GE(device->find("text FPS    0.00 @0-18 110 4294967040"), 0);  // yellow, no second yet

  // A popup menu at the window's origin keeps the text off.
  g_editorHooks.popupMenuAtOrigin = [] { return true; };
  device->calls.clear();
  renderFrame();
  g_editorHooks.popupMenuAtOrigin = nullptr;
  EXPECT_EQ(device->find("text FPS    0.00 @0-18 110 4294967040"), -1);
  EXPECT_GE(device->find("present"), 0) << "the rest of the frame is drawn";
  settingsNode = Ptr<Settings>();
}

}  // namespace

namespace {

TEST_F(FrameOrderTest, MinimisedWindowStopsAllFrameWorkUntilRestored) {
  openScene({0, 0, 0}, {coloredSquare({1, 0, 0}, 0, 0, 1, 1)});
  int frames = g_frameCount;
  g_renderSuspended = true;
  renderFrame();
  EXPECT_TRUE(device->calls.empty());
  EXPECT_EQ(g_frameCount, frames);
  g_renderSuspended = false;
  renderFrame();
  EXPECT_EQ(device->count("present"), 1);
  EXPECT_EQ(g_frameCount, frames + 1);
}

}  // namespace
