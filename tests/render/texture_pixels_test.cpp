// Textured shapes on the real device: texture orientation, alpha-channel blending after the opaque
// scene, and the texture files a scene may name.

#include <gtest/gtest.h>

#include <string>

#include "core/debug_log.h"
#include "nodes/appearance.h"
#include "nodes/primitives.h"
#include "render/texture_files.h"
#include "tests/render/scene_builders.h"
#include "tests/render/window_frame_fixture.h"
#include "tests/test_data.h"

namespace {

Ptr<IndexedFaceSet> texturedSquare(float z) {
  auto faces = square(-1, -1, 1, 1, z);
  auto points = made<TextureCoordinate>();
  for (Vec2<float> uv : {Vec2<float>{0, 0}, {1, 0}, {1, 1}, {0, 1}}) points->point.value.append(uv);
  faces->texCoord.value = points.get();
  return faces;
}

Ptr<Appearance> texturedLook(const char* url) {
  auto image = made<ImageTexture>();
  image->folder = String(QUILTEX_TEST_DATA "/render/");
  image->url.value.append(String(url));
  auto look = appearanceWith(material({1, 1, 1}));
  look->texture.value = image.get();
  return look;
}

Ptr<Shape> texturedShape(const char* url, float z = 0) {
  return shape(texturedSquare(z), texturedLook(url));
}

using TexturePixelsTest = WindowFrameTest;

TEST_F(TexturePixelsTest, TextureShowsItsTopRowAtTheTopOfTheShape) {
  openScene({0, 0, 0}, {texturedShape("green_over_red.png")});
  frame();
  EXPECT_TRUE(colorNear(at(32, 8), {0, 255, 0}, 8));
  EXPECT_TRUE(colorNear(at(32, 56), {255, 0, 0}, 8));
}

// Each side face of a textured box that fills the view shows the whole image once, upright: a green
// band on top, red on the left half and blue on the right, whichever side is turned to the front.
TEST_F(TexturePixelsTest, EverySideOfATexturedBoxShowsTheWholeImageOnce) {
  for (float quarterTurns : {0.0f, 1.0f, 2.0f, 3.0f}) {
    auto box = made<Box>();
    box->size.value = {2, 2, 2};
    auto turned = translated({0, 0, 0}, {shape(box, texturedLook("red_left_blue_right.png"))});
    turned->rotation.value = Rotation{0, 1, 0, quarterTurns * 1.5707963f};
    openScene({0, 0, 0}, {turned});
    frame();
    EXPECT_TRUE(colorNear(at(32, 6), {0, 255, 0}, 8)) << quarterTurns << " " << std::hex << at(32, 6);
    EXPECT_TRUE(colorNear(at(12, 40), {255, 0, 0}, 8)) << quarterTurns << " " << std::hex << at(12, 40);
    EXPECT_TRUE(colorNear(at(52, 40), {0, 0, 255}, 8)) << quarterTurns << " " << std::hex << at(52, 40);
  }
}

// Whether the pixel shows mostly the one colour, however the curved surface is lit.
bool mostly(uint32_t pixel, Rgb colour) {
  const Rgb got = rgbOf(pixel);
  const auto matches = [](int channel, int wanted) { return wanted ? channel > 120 : channel < 60; };
  return matches(got.r, colour.r) && matches(got.g, colour.g) && matches(got.b, colour.b);
}

// A textured sphere, cylinder and cone wrap the image once around, with its middle facing the front
// and its top row at the top: red left of the middle, blue right of it, the green band above.
TEST_F(TexturePixelsTest, RoundPrimitivesWrapTheImageOnceAroundWithItsMiddleInFront) {
  const struct {
    const char* name;
    Ptr<Node> geometry;
  } cases[] = {{"sphere", made<Sphere>().get()}, {"cylinder", made<Cylinder>().get()}, {"cone", made<Cone>().get()}};
  for (const auto& c : cases) {
    openScene({0, 0, 0}, {shape(c.geometry, texturedLook("red_left_blue_right.png"))});
    frame();
    EXPECT_TRUE(mostly(at(32, 5), {0, 255, 0})) << c.name << " " << std::hex << at(32, 5);
    EXPECT_TRUE(mostly(at(16, 40), {255, 0, 0})) << c.name << " " << std::hex << at(16, 40);
    EXPECT_TRUE(mostly(at(48, 40), {0, 0, 255})) << c.name << " " << std::hex << at(48, 40);
  }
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

// A texture that cannot be used leaves one log line per address naming it and the reason, however
// often it is drawn, and the shape is drawn untextured in its material's colour.
TEST_F(TexturePixelsTest, AnUnusableTextureIsLoggedOncePerAddressAndTheShapeDrawsUntextured) {
  forgetReportedTextureFailures();
  struct Case {
    const char* url;
    const char* reason;
  } cases[] = {
      {"missing.png", "does not exist"},
      {"photo.jpg", "is not a PNG image"},
      {"../render/green_over_red.png", "lies outside the scene's folder"},
      {"/etc/hostname", "lies outside the scene's folder"},
      {"http://example.invalid/a.png", "is not a local file"},
  };
  for (const Case& c : cases) {
    const int before = debugLogLines().count;
    openScene({0, 0, 0}, {texturedShape(c.url), texturedShape(c.url, -0.5f)});
    frame();
    frame();
    int naming = 0;
    std::string line;
    for (int i = before; i < debugLogLines().count; ++i) {
      const std::string text = debugLogLines()[unsigned(i)].text();
      if (text.find(c.url) == std::string::npos) continue;
      ++naming;
      line = text;
    }
    EXPECT_EQ(naming, 1) << c.url;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    const uint32_t pixel = at(32, 32);
    EXPECT_TRUE((pixel >> 16 & 0xFF) > 60 && (pixel >> 8 & 0xFF) > 60 && (pixel & 0xFF) > 60)
        << "drawn untextured in its white material: " << c.url << " " << std::hex << pixel;
  }
  forgetReportedTextureFailures();
}

}  // namespace
