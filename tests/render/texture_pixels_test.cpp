// Textured shapes on the real device: texture orientation, alpha-channel blending after the opaque
// scene, and the texture files a scene may name.

#include <gtest/gtest.h>

#include "nodes/appearance.h"
#include "tests/render/scene_builders.h"
#include "tests/render/window_frame_fixture.h"

namespace {

Ptr<IndexedFaceSet> texturedSquare(float z) {
  auto faces = square(-1, -1, 1, 1, z);
  auto points = made<TextureCoordinate>();
  for (Vec2<float> uv : {Vec2<float>{0, 0}, {1, 0}, {1, 1}, {0, 1}}) points->point.value.append(uv);
  faces->texCoord.value = points.get();
  return faces;
}

Ptr<Shape> texturedShape(const char* url, float z = 0) {
  auto image = made<ImageTexture>();
  image->folder = String(QUILTEX_TEST_DATA "/render/");
  image->url.value.append(String(url));
  auto look = appearanceWith(material({1, 1, 1}));
  look->texture.value = image.get();
  return shape(texturedSquare(z), look);
}

using TexturePixelsTest = WindowFrameTest;

TEST_F(TexturePixelsTest, TextureShowsItsTopRowAtTheTopOfTheShape) {
  openScene({0, 0, 0}, {texturedShape("green_over_red.png")});
  frame();
  EXPECT_TRUE(colorNear(at(32, 8), {0, 255, 0}, 8));
  EXPECT_TRUE(colorNear(at(32, 56), {255, 0, 0}, 8));
}

TEST_F(TexturePixelsTest, AlphaTexturedShapeBlendsAfterTheOpaqueScene) {
  openScene({0, 0, 0}, {texturedShape("half_alpha_blue.png", 0.5f), coloredSquare({1, 0, 0}, -1, -1, 1, 1)});
  frame();  // the texture loads in this frame; from the next on the shape is deferred
  frame();
  EXPECT_TRUE(colorNear(at(32, 32), {127, 0, 128}, 6));
}

TEST_F(TexturePixelsTest, TextureFilesOutsideTheScenesFolderAreNotOpened) {
  for (const char* url :
       {"../render/green_over_red.png", QUILTEX_TEST_DATA "/render/green_over_red.png", "render"}) {
    openScene({0, 0, 0}, {texturedShape(url)});
    frame();
    EXPECT_FALSE(colorNear(at(32, 8), {0, 255, 0}, 8)) << url;
    auto* look = static_cast<Appearance*>(
        static_cast<Shape*>(currentScene->children.value[0].get())->appearance.value.get());
    EXPECT_FALSE(static_cast<ImageTexture*>(look->texture.value.get())->texture) << url;
  }
}

}  // namespace
