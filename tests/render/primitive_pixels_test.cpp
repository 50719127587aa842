// Primitives, fog and the Viewpoints' camera body in frames drawn on the real device, checked by
// reading back pixels.

#include <gtest/gtest.h>

#include "core/editor_hooks.h"
#include "nodes/lights_fog.h"
#include "nodes/primitives.h"
#include "nodes/viewpoint.h"
#include "model/quiltex.h"
#include "render/handle_drawing.h"
#include "tests/render/scene_builders.h"
#include "tests/render/window_frame_fixture.h"

namespace {

class PrimitivePixelsTest : public WindowFrameTest {
 protected:
  void TearDown() override {
    g_editorHooks.drawViewpoint = nullptr;
    g_cameraModel.release();
    WindowFrameTest::TearDown();
  }
};

bool isBackground(uint32_t pixel) {
  return colorNear(pixel, {0, 0, 0});
}

TEST_F(PrimitivePixelsTest, PrimitivesDrawClearAndFogged) {
  auto box = made<Box>();
  box->size.value = {1, 1, 1};
  auto sphere = made<Sphere>();
  sphere->radius.value = 0.4f;
  auto white = appearanceWith(material({1, 1, 1}));
  openScene({0, 0, 0}, {translated({-0.5f, 0, 0}, {shape(box, white)}), translated({0.5f, 0, 0}, {shape(sphere, white)})});
  frame();
  const uint32_t boxPixel = at(16, 32), spherePixel = at(48, 32);
  EXPECT_FALSE(isBackground(boxPixel));
  EXPECT_FALSE(isBackground(spherePixel));
  EXPECT_TRUE(isBackground(at(32, 4)));

  // A red linear fog whose start and end are both 0 ends just past the eye: the shapes behind it are
  // all fog colour.
  auto fog = made<Fog>();
  fog->color.value = {1, 0, 0};
  fog->visibilityRange.value = 0;
  currentScene->children.value.insert(0, Ptr<Node>(fog.get()));
  frame();
  EXPECT_TRUE(colorNear(at(16, 32), {255, 0, 0}, 8));
  EXPECT_TRUE(colorNear(at(48, 32), {255, 0, 0}, 8));
}

TEST_F(PrimitivePixelsTest, TheCameraBodyShowsInAnimationModeAndNotInHomeMode) {
  g_editorHooks.drawViewpoint = [](Node* node, const Matrix& world, const Vec3<float>& scale) {
    drawViewpointAid(*static_cast<Viewpoint*>(node), world, scale);
  };
  auto viewpoint = made<Viewpoint>();
  viewpoint->position.value = {0, 0, 0};
  Scene& scene = openScene({0, 0, 0}, {viewpoint});
  scene.mode.value = 0x2;
  frame();
  EXPECT_FALSE(isBackground(at(32, 32)));
  EXPECT_TRUE(isBackground(at(8, 8)));
  scene.mode.value = 0x1;
  frame();
  EXPECT_TRUE(isBackground(at(32, 32)));
}

}  // namespace
