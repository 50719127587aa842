/*
 * Builds small PNG and raw images, turns them into textures and checks both the drawn pixels and
 * the texels read back. The drawing tests bind a texture to stage 0, set how it combines with the
 * vertex or material colour, and sample the frame. The rest check that broken images and
 * rectangles that do not fit are refused.
 */
#include <png.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/device_fixture.h"
#include "tests/platform/png_bytes.h"

namespace {

// Unlike the helpers without texture coordinates, this one keeps the u and v that quad() passes;
// the normal faces the camera so that lit quads get full light.
TexturedVertex textured(float x, float y, float u, float v) {
  return {x, y, 0, 0, 0, 1, u, v};
}

// Row by row from the top: red and green, then blue and white. Four different colours make a
// flipped or mirrored picture visible.
const std::vector<uint32_t> kQuadrants = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

}  // namespace

TEST_F(DeviceTest, TextureCoordinatesStartAtTheTopLeftOfThePicture) {
  std::vector<unsigned char> png = encodePng(kQuadrants, 2, 2, false);
  auto texture = device->createTextureFromMemory(png.data(), png.size());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 2);
  // An image encoded without alpha gives the format without alpha; the alpha test below gets the
  // other one.
  EXPECT_EQ(texture->format(), kFormatX8R8G8B8);
  device->setRenderState(RenderState::lighting, 0);
  device->setTexture(0, texture.get());
  ASSERT_TRUE(drawTriangles(quad<TexturedVertex>(-1, -1, 1, 1, textured),
                            vertexPosition | vertexNormal | vertexTexture1));
  // Each texel covers 32 x 32 pixels, and the samples are taken at the middle of each.
  EXPECT_TRUE(colorNear(pixel(16, 16), {255, 0, 0}));
  EXPECT_TRUE(colorNear(pixel(48, 16), {0, 255, 0}));
  EXPECT_TRUE(colorNear(pixel(16, 48), {0, 0, 255}));
  EXPECT_TRUE(colorNear(pixel(48, 48), {255, 255, 255}));
  // Linear filtering blends the texels across the middle.
  device->setTextureStageState(0, TextureStageState::magFilter, filterLinear);
  ASSERT_TRUE(drawTriangles(quad<TexturedVertex>(-1, -1, 1, 1, textured),
                            vertexPosition | vertexNormal | vertexTexture1));
  refresh();
  // The centre of column 32 lies just right of the border between red and green, so the mix is
  // close to half of each but not exact; the wider tolerance allows for that.
  EXPECT_TRUE(colorNear(pixel(32, 16), {128, 128, 0}, 12));
}

TEST_F(DeviceTest, TextureColourIsModulatedByTheLitMaterial) {
  std::vector<unsigned char> png = encodePng({0xFFFFFFFF}, 1, 1, false);
  // The file is named after the running test, so tests that run at the same time do not overwrite
  // each other's picture.
  std::string path = (std::filesystem::path(::testing::TempDir()) /
                      (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png"))
                         .string();
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is loaded.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  auto texture = device->createTextureFromFile(path);
  // Removed before the assertion, so that a failed load leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(texture);
  setWhiteLight();
  DeviceMaterial material;
  material.diffuse = {0.25f, 0.5f, 1, 1};
  device->setMaterial(material);
  device->setTexture(0, texture.get());
  device->setTextureStageState(0, TextureStageState::colorArg1, textureArgTexture);
  ASSERT_TRUE(drawTriangles(quad<TexturedVertex>(-1, -1, 1, 1, textured),
                            vertexPosition | vertexNormal | vertexTexture1));
  // A white texel leaves the lit material as it is: 0.25 * 255 = 64 and 0.5 * 255 = 128.
  EXPECT_TRUE(colorNear(pixel(32, 32), {64, 128, 255}));
  // Without a texture the same vertices draw in the material colour.
  device->setTexture(0, nullptr);
  material.diffuse = {1, 0, 0, 1};
  device->setMaterial(material);
  ASSERT_TRUE(drawTriangles(quad<TexturedVertex>(-1, -1, 0, 1, textured),
                            vertexPosition | vertexNormal | vertexTexture1));
  refresh();
  EXPECT_TRUE(colorNear(pixel(16, 32), {255, 0, 0}));
}

TEST_F(DeviceTest, AlphaTexturesBlendThroughTheAlphaOperation) {
  std::vector<unsigned char> png = encodePng({0x80FF0000}, 1, 1, true);
  auto texture = device->createTextureFromMemory(png.data(), png.size());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->format(), kFormatA8R8G8B8);
  device->clear(clearTarget, 0xFF0000FF, 1);
  device->setRenderState(RenderState::lighting, 0);
  device->setRenderState(RenderState::alphaBlendEnable, 1);
  device->setRenderState(RenderState::srcBlend, blendSrcAlpha);
  device->setRenderState(RenderState::destBlend, blendInvSrcAlpha);
  device->setTexture(0, texture.get());
  // Takes the alpha from the texture, so 0x80 blends the red about half over the blue background:
  // 128 red and 127 blue.
  device->setTextureStageState(0, TextureStageState::alphaOp, textureOpSelectArg1);
  ASSERT_TRUE(drawTriangles(quad<TexturedVertex>(-1, -1, 0, 1, textured),
                            vertexPosition | vertexNormal | vertexTexture1));
  // With the alpha operation disabled the alpha comes from the (opaque) diffuse colour.
  device->setTextureStageState(0, TextureStageState::alphaOp, textureOpDisable);
  ASSERT_TRUE(drawTriangles(quad<TexturedVertex>(0, -1, 1, 1, textured),
                            vertexPosition | vertexNormal | vertexTexture1));
  EXPECT_TRUE(colorNear(pixel(16, 32), {128, 0, 127}, 2));
  EXPECT_TRUE(colorNear(pixel(48, 32), {255, 0, 0}));
}

TEST_F(DeviceTest, BrokenOrMissingImagesMakeNoTexture) {
  std::vector<unsigned char> png = encodePng(kQuadrants, 2, 2, false);
  // Half of a valid file has an intact beginning, so the failure must be noticed while decoding
  // and not just from the signature.
  std::vector<unsigned char> cut(png.begin(), png.begin() + long(png.size() / 2));
  EXPECT_FALSE(device->createTextureFromMemory(cut.data(), cut.size()));
  EXPECT_FALSE(device->createTextureFromMemory("not a png", 9));
  EXPECT_FALSE(device->createTextureFromMemory(nullptr, 0));
  EXPECT_FALSE(device->createTextureFromFile("/nonexistent/picture.png"));
  DecodedImage wrongSize;
  wrongSize.width = 3;
  wrongSize.height = 3;
  // The size promises nine pixels but just one is present.
  wrongSize.pixels = {0};
  EXPECT_FALSE(device->createTexture(wrongSize));
}

// A rectangle of a row-padded image written into a 5 x 3 texture lands where it belongs and
// leaves the rest; a rectangle leaving the texture or a pitch narrower than it is refused.
TEST_F(DeviceTest, WrittenRectanglesOfAPaddedImageReadBackInPlace) {
  DecodedImage image;
  image.width = 5;
  image.height = 3;
  image.pixels.assign(15, 0xFF000000);
  auto texture = device->createTexture(image);
  ASSERT_TRUE(texture);
  // Counted in pixels, two more than the image is wide. The padding is blue, so a wrong row step
  // would bring blue into the texture.
  constexpr int kPitch = 7;
  std::vector<uint32_t> padded(size_t(kPitch) * 3, 0xFF0000FF);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) padded[size_t(r) * kPitch + c] = 0xFF000000u | uint32_t(r * 16 + c);
  // The pointer is the start of the whole image and the rectangle selects the same place in image
  // and texture, so texel (1, 1) comes from padded[1 * 7 + 1].
  ASSERT_TRUE(texture->writePixels(padded.data(), kPitch, DeviceRect{1, 1, 4, 3}));
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(texture->readPixels(pixels));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) {
      const bool inside = c >= 1 && c < 4 && r >= 1;
      // The alpha byte is forced on before comparing, so just the colour counts.
      EXPECT_EQ(pixels[size_t(r) * 5 + c] | 0xFF000000u, inside ? padded[size_t(r) * kPitch + c] : 0xFF000000u)
          << c << ", " << r;
    }
  // In turn: the right edge 6 passes the width of 5, the left edge is negative, the bottom 4
  // passes the height of 3, and the last rectangle is empty because left equals right.
  for (const DeviceRect& outside : {DeviceRect{0, 0, 6, 1}, DeviceRect{-1, 0, 2, 1}, DeviceRect{0, 2, 5, 4},
                                    DeviceRect{2, 1, 2, 3}})
    EXPECT_FALSE(texture->writePixels(padded.data(), kPitch, outside)) << outside.left << ", " << outside.right;
  // The rectangle is one pixel wide, so the pitch of 4 is refused by comparison with the texture's
  // width of 5.
  EXPECT_FALSE(texture->writePixels(padded.data(), 4, DeviceRect{0, 0, 1, 1})) << "a pitch narrower than the texture";
}
