// Frames of small scenes drawn on the real device, checked by reading back pixels.

#include <gtest/gtest.h>

#include "nodes/event_utilities.h"
#include "nodes/grid.h"
#include "render/grid_lines.h"
#include "core/program_state.h"
#include "render/renderer.h"
#include "tests/render/scene_builders.h"
#include "tests/render/window_frame_fixture.h"

namespace {

// Draws small scenes through the real renderer and checks single pixels against the colours that
// geometry, materials, transforms and modes should give. A test opens a scene, calls frame() to
// render it and copy the back buffer, then samples that copy with at(), so a change to the scene
// shows only after another frame(). The grid and the wireframe mode are globals outside the scene,
// which is why teardown resets them before the base class shuts the renderer down.
class ScenePixelsTest : public WindowFrameTest {
 protected:
  void TearDown() override {
    g_grid = Ptr<Grid>();
    g_wireframe = 0;
    WindowFrameTest::TearDown();
  }
};

TEST_F(ScenePixelsTest, BackgroundAndPlainMeshesWithTheirMaterial) {
  openScene({0, 0.5f, 0}, {coloredSquare({1, 0, 0}, -1, -1, 0, 0), coloredSquare({0, 0, 1}, 0, 0, 1, 1)});
  frame();
  EXPECT_TRUE(colorNear(at(16, 48), {255, 0, 0}));     // lower left: red
  EXPECT_TRUE(colorNear(at(48, 16), {0, 0, 255}));     // upper right: blue
  // Half green is 127.5 of 255, so the wider tolerance accepts rounding either way.
  EXPECT_TRUE(colorNear(at(16, 16), {0, 128, 0}, 4));  // background
  // Drawn again frame after frame from the same buffers.
  frame();
  EXPECT_TRUE(colorNear(at(16, 48), {255, 0, 0}));
}

TEST_F(ScenePixelsTest, ShapeWithoutAppearanceLeavesNoPixels) {
  openScene({0, 0, 0}, {shape(square(-1, -1, 1, 1), Ptr<Node>())});
  frame();
  EXPECT_TRUE(colorNear(at(32, 32), {0, 0, 0}));
}

TEST_F(ScenePixelsTest, PerVertexColoursAndTheirCopiesAtCornersThatDisagree) {
  // Two squares sharing an edge; colour index per corner gives the shared points two colours.
  auto faces = made<IndexedFaceSet>();
  faces->coord.value =
      coordinates({{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}}).get();
  // Points 1 and 2 form the shared edge, and -1 ends each face. The colour indices below carry -1
  // at the same places, so both lists stay in step corner by corner.
  for (int i : {0, 1, 2, 3, -1, 1, 4, 5, 2, -1}) faces->coordIndex.value.append(i);
  auto colors = made<Color>();
  colors->color.value.append(Color3f{1, 0, 0});
  colors->color.value.append(Color3f{0, 1, 0});
  faces->color.value = colors.get();
  for (int i : {0, 0, 0, 0, -1, 1, 1, 1, 1, -1}) faces->colorIndex.value.append(i);
  openScene({0, 0, 0}, {shape(faces, appearanceWith(material({1, 1, 1})))});
  frame();
  EXPECT_TRUE(colorNear(at(16, 32), {255, 0, 0}));
  // With a single colour kept for the shared points, say red, the right square would fade from red
  // to green and show roughly half of each here, at x = 0.516.
  EXPECT_TRUE(colorNear(at(48, 32), {0, 255, 0}));
}

TEST_F(ScenePixelsTest, TransparentShapeBlendsOverTheOpaqueOneBehindIt) {
  // The transparent square is met first, yet blends over the opaque one drawn after it.
  openScene({0, 0, 0},
            {coloredSquare({0, 0, 1}, -1, -1, 1, 1, 0.5f, 0.5f), coloredSquare({1, 0, 0}, -1, -1, 1, 1)});
  frame();
  // Half of blue over half of red gives about 127.5 in both channels. Plain list order would fail:
  // red would either cover the blue or be hidden behind it.
  EXPECT_TRUE(colorNear(at(32, 32), {128, 0, 128}, 4));
}

TEST_F(ScenePixelsTest, TransformAndNestedScenePlaceTheirChildren) {
  auto inner = made<Scene>();
  inner->viewScale = {0.5f, 0.5f, 0.5f};
  inner->children.value.append(coloredSquare({0, 1, 0}, -0.5f, -0.5f, 0.5f, 0.5f));
  openScene({0, 0, 0},
            {translated({-0.5f, 0.5f, 0}, {coloredSquare({1, 0, 0}, -0.25f, -0.25f, 0.25f, 0.25f)}),
             translated({0.5f, -0.5f, 0}, {inner})});
  frame();
  EXPECT_TRUE(colorNear(at(16, 16), {255, 0, 0}));  // the red square moved to (-0.5, 0.5)
  EXPECT_TRUE(colorNear(at(32, 32), {0, 0, 0}));
  EXPECT_TRUE(colorNear(at(48, 48), {0, 255, 0}));  // half size: 0.25 to 0.75 from (0.5, -0.5)
  // Pixel 58 looks at x = 0.828, y = -0.828, outside the halved square but inside the 0 to 1 span
  // it would cover if viewScale were ignored.
  EXPECT_TRUE(colorNear(at(58, 58), {0, 0, 0}));
  EXPECT_TRUE(colorNear(at(60, 60), {0, 0, 0}));
}

TEST_F(ScenePixelsTest, WireframeShowsNoFaceInside) {
  openScene({0, 0, 0}, {coloredSquare({1, 0, 0}, -0.75f, -0.75f, 0.75f, 0.75f)});
  toggleWireFrame();
  frame();
  EXPECT_TRUE(colorNear(at(32, 32), {0, 0, 0}));
  // Switching back must bring the face into view, which shows that the black centre came from the
  // mode and not from a scene that drew nothing.
  toggleWireFrame();
  frame();
  EXPECT_TRUE(colorNear(at(32, 32), {255, 0, 0}));
}

TEST_F(ScenePixelsTest, LineSetsWithAndWithoutPerPointColour) {
  auto lines = made<IndexedLineSet>();
  lines->coord.value = coordinates({{-1, 0.5f, 0}, {1, 0.5f, 0}, {-1, -0.5f, 0}, {1, -0.5f, 0}}).get();
  // The -1 ends the first line; the second ends with the list.
  for (int i : {0, 1, -1, 2, 3}) lines->coordIndex.value.append(i);
  auto colored = made<IndexedLineSet>();
  colored->coord.value = coordinates({{0.5f, -1, 0}, {0.5f, 1, 0}}).get();
  for (int i : {0, 1}) colored->coordIndex.value.append(i);
  auto colors = made<Color>();
  colors->color.value.append(Color3f{0, 1, 0});
  colors->color.value.append(Color3f{0, 1, 0});
  colored->color.value = colors.get();
  openScene({0, 0, 0}, {shape(lines, appearanceWith(material({1, 1, 0}))),
                        shape(colored, appearanceWith(material({1, 1, 1})))});
  frame();
  // A line at y = 0.5 falls at 15.5, on the border between pixel rows 15 and 16, so either row may
  // hold it. The vertical line at x = 0.5 likewise falls between columns 47 and 48.
  auto yellowRowNear = [&](int y) {
    return colorNear(at(10, y), {255, 255, 0}) || colorNear(at(10, y - 1), {255, 255, 0});
  };
  EXPECT_TRUE(yellowRowNear(16));
  EXPECT_TRUE(yellowRowNear(48));
  EXPECT_TRUE(colorNear(at(48, 4), {0, 255, 0}) || colorNear(at(47, 4), {0, 255, 0}));
  EXPECT_TRUE(colorNear(at(10, 32), {0, 0, 0}));
}

TEST_F(ScenePixelsTest, GridInTheXyPlaneWithBluishCentreLines) {
  g_grid = made<Grid>();
  g_grid->xyPlane.value = true;
  g_grid->squares.value = 4;
  // Four squares of 0.5 span -1 to 1, with lines at every half unit.
  g_grid->scale.value = 0.5f;
  g_grid->rebuildLines();
  Scene& scene = openScene({0, 0, 0}, {});
  scene.grid.value = Ptr<Node>(g_grid.get());
  frame();
  // The lines at x = 0 and x = 0.5 also fall between two columns; when the right one is black, the
  // left one is taken.
  auto columnColour = [&](int x, int y) { return colorNear(at(x, y), {0, 0, 0}) ? at(x - 1, y) : at(x, y); };
  EXPECT_TRUE(colorNear(columnColour(32, 5), {115, 115, 191}, 4));  // x = 0
  EXPECT_TRUE(colorNear(columnColour(48, 5), {128, 128, 128}, 4));  // x = 0.5
  EXPECT_TRUE(colorNear(at(40, 40), {0, 0, 0}));
}

TEST_F(ScenePixelsTest, ResizeRebuildsTheDeviceOnlyASecondAfterTheLastSizeMessage) {
  openScene({0, 0, 0}, {coloredSquare({1, 0, 0}, -1, -1, 1, 1)});
  frame();
  window->setClientSize(80, 64);
  g_resizePending = true;
  g_resizeRequestTime = g_frameTime;
  renderFrame();
  EXPECT_EQ(g_device->backBufferWidth(), kSize);
  EXPECT_TRUE(g_resizePending);
  // Moving the request time back 1.5 seconds passes the one-second wait without sleeping.
  g_resizeRequestTime = g_frameTime - 1.5;
  renderFrame();
  EXPECT_FALSE(g_resizePending);
  ASSERT_EQ(g_device->backBufferWidth(), 80);
  renderFrame();
  std::vector<uint32_t> wide;
  ASSERT_TRUE(g_device->readBackBuffer(wide));
  // Rows are now 80 pixels wide, so at(), which steps by kSize, would read the wrong place; this
  // is row 32, column 40.
  EXPECT_TRUE(colorNear(wide[32 * 80 + 40], {255, 0, 0}));  // the shape rebuilt on the new device
}

}  // namespace
