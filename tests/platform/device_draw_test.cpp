/*
 * Draws small shapes through the render device into a 64 x 64 hidden window and compares the
 * pixels read back with colours worked out by hand. The fixture has already set the camera,
 * cleared to black and opened a scene, so a test sets its states, draws and then samples. With the
 * orthographic camera a point (x, y) lands at column (x + 1) * 32 and row (1 - y) * 32. The first
 * pixel() call reads the whole frame into a cache, so a test that draws again after sampling must
 * call refresh() before it samples again. Other tests check return values of buffers, surfaces and
 * draws.
 */
#include <cmath>

#include "tests/platform/device_fixture.h"

namespace {

// Matches the four-argument callback that quad() calls; the last two values are texture
// coordinates, which this layout has no room for.
PositionVertex position(float x, float y, float, float) {
  return {x, y, 0};
}

// The normal (0, 0, 1) is exactly opposite to the direction (0, 0, -1) of setWhiteLight(), so
// these faces get the full diffuse light.
NormalVertex facing(float x, float y, float, float) {
  return {x, y, 0, 0, 0, 1};
}

}  // namespace

TEST_F(DeviceTest, ClearFillsTheBackBufferWithColourAndReadsBackTopRowFirst) {
  device->clear(clearTarget, 0xFF336699, 1.0f);
  // Tolerance 0 asks for the exact clear colour, and the three different channel values would
  // expose swapped red and blue.
  EXPECT_TRUE(colorNear(pixel(0, 0), {0x33, 0x66, 0x99}, 0));
  EXPECT_TRUE(colorNear(pixel(kSize - 1, kSize - 1), {0x33, 0x66, 0x99}, 0));
  // A quad in the upper half of the view shows in the upper rows.
  device->setRenderState(RenderState::lighting, 0);
  // y from 0.5 to 1 covers rows 0 to 15, so row 4 must be white and row 60 must keep the clear
  // colour; a frame read bottom row first would swap the two.
  ASSERT_TRUE(drawTriangles(quad<PositionVertex>(-1, 0.5f, 1, 1, position), vertexPosition));
  // The pixel checks above cached the frame from before the quad; without this the next ones would
  // still see the cleared picture.
  refresh();
  EXPECT_TRUE(colorNear(pixel(32, 4), {255, 255, 255}, 0));
  EXPECT_TRUE(colorNear(pixel(32, 60), {0x33, 0x66, 0x99}, 0));
}

TEST_F(DeviceTest, UnlitFormatsDrawWhiteOrTheirVertexColour) {
  device->setRenderState(RenderState::lighting, 0);
  // The two quads fill the left and right halves of the view, so one frame read at columns 16 and
  // 48 checks both formats.
  ASSERT_TRUE(drawTriangles(quad<PositionVertex>(-1, -1, 0, 1, position), vertexPosition));
  auto red = [](float x, float y, float, float) { return ColoredVertex{x, y, 0, 0xFFFF0000}; };
  ASSERT_TRUE(drawTriangles(quad<ColoredVertex>(0, -1, 1, 1, red), vertexPosition | vertexDiffuse));
  EXPECT_TRUE(colorNear(pixel(16, 32), {255, 255, 255}));
  EXPECT_TRUE(colorNear(pixel(48, 32), {255, 0, 0}));
}

// Light 0 shines along -z onto faces whose normals point at the camera.
TEST_F(DeviceTest, LightAndMaterialGiveDiffuseAmbientAndEmissiveColour) {
  setWhiteLight();
  DeviceMaterial material;
  material.diffuse = {0.5f, 0.25f, 1, 1};
  material.ambient = {1, 1, 1, 1};
  device->setMaterial(material);
  // 0x20 adds 32 to each channel, because the material's ambient colour is white.
  device->setRenderState(RenderState::ambient, 0xFF202020);
  ASSERT_TRUE(drawTriangles(quad<NormalVertex>(-1, -1, 0, 1, facing), vertexPosition | vertexNormal));
  // A normal at right angles to the light gets the ambient and emissive parts only.
  material.emissive = {0, 0.5f, 0, 0};
  // The new emissive colour must affect just the second quad; the left half, drawn before, is
  // expected without it.
  device->setMaterial(material);
  auto sideways = [](float x, float y, float, float) { return NormalVertex{x, y, 0, 1, 0, 0}; };
  ASSERT_TRUE(drawTriangles(quad<NormalVertex>(0, -1, 1, 1, sideways), vertexPosition | vertexNormal));
  // Diffuse 0.5 and 0.25 give 128 and 64, plus 32 of ambient; blue would reach 255 + 32 and is
  // clamped to 255.
  EXPECT_TRUE(colorNear(pixel(16, 32), {128 + 32, 64 + 32, 255}));
  // The light adds nothing at a right angle, which leaves ambient 32 everywhere and 0.5 * 255 =
  // 128 more in green from the emissive colour.
  EXPECT_TRUE(colorNear(pixel(48, 32), {32, 128 + 32, 32}));
}

// The material is white and the vertices are green, so a device that used the material's diffuse
// colour would give grey instead of green.
TEST_F(DeviceTest, VertexColourStandsForTheDiffuseMaterialWhenLit) {
  setWhiteLight();
  DeviceMaterial material;
  material.diffuse = {1, 1, 1, 1};
  device->setMaterial(material);
  auto half = [](float x, float y, float, float) {
    return NormalColorVertex{x, y, 0, 0, 0, 0.5f, 0xFF00FF00};
  };
  ASSERT_TRUE(drawTriangles(quad<NormalColorVertex>(-1, -1, 1, 1, half),
                            vertexPosition | vertexNormal | vertexDiffuse));
  // Normals are not renormalised: half a normal gives half the light.
  EXPECT_TRUE(colorNear(pixel(32, 32), {0, 128, 0}));
}

// Normals go through the inverse of the scaling, so a factor of 2 leaves them at length 0.5 and
// the white light gives 0.5 * 255 = 128.
TEST_F(DeviceTest, WorldMatrixScalesNormalsLikeTheFixedPipeline) {
  setWhiteLight();
  DeviceMaterial material;
  material.diffuse = {1, 1, 1, 1};
  device->setMaterial(material);
  device->setTransform(TransformState::world, deviceScaling(2, 2, 2));
  ASSERT_TRUE(
      drawTriangles(quad<NormalVertex>(-0.5f, -0.5f, 0.5f, 0.5f, facing), vertexPosition | vertexNormal));
  // The quad doubles in size and its unit normals halve in length.
  EXPECT_TRUE(colorNear(pixel(2, 32), {128, 128, 128}));
  // Before scaling the quad covers columns and rows 16 to 47 only, so a hit here and at column 2
  // proves that the positions were doubled.
  EXPECT_TRUE(colorNear(pixel(61, 61), {128, 128, 128}));
}

// Alpha 0x80 is 128 / 255, about 0.502: red becomes 255 * 0.502 = 128 and the blue behind it keeps
// 255 * 0.498 = 127.
TEST_F(DeviceTest, AlphaBlendingMixesSourceAlphaOverTheBackBuffer) {
  device->clear(clearTarget, 0xFF0000FF, 1.0f);
  device->setRenderState(RenderState::lighting, 0);
  device->setRenderState(RenderState::alphaBlendEnable, 1);
  device->setRenderState(RenderState::srcBlend, blendSrcAlpha);
  device->setRenderState(RenderState::destBlend, blendInvSrcAlpha);
  auto halfRed = [](float x, float y, float, float) { return ColoredVertex{x, y, 0, 0x80FF0000}; };
  ASSERT_TRUE(drawTriangles(quad<ColoredVertex>(-1, -1, 1, 1, halfRed), vertexPosition | vertexDiffuse));
  EXPECT_TRUE(colorNear(pixel(32, 32), {128, 0, 127}, 2));
}

TEST_F(DeviceTest, CullModesDropClockwiseOrCounterClockwiseFaces) {
  device->setRenderState(RenderState::lighting, 0);
  std::vector<PositionVertex> clockwise = quad<PositionVertex>(-1, -1, 0, 1, position);
  std::vector<PositionVertex> counterClockwise = quad<PositionVertex>(0, -1, 1, 1, position);
  // Swapping the last two corners of each triangle reverses its winding but covers the same area.
  // Both triangles of the quad need it, hence the second swap at 4 and 5.
  std::swap(counterClockwise[1], counterClockwise[2]);
  std::swap(counterClockwise[4], counterClockwise[5]);
  struct Case {
    uint32_t mode;
    bool leftShown, rightShown;
  };
  for (Case c : {Case{cullCounterClockwise, true, false}, Case{cullClockwise, false, true},
                 Case{cullNone, true, true}}) {
    // Wipes what the previous mode drew; otherwise a quad shown in one pass would still be there
    // when the next mode should hide it.
    device->clear(clearTarget | clearZBuffer, 0xFF000000, 1.0f);
    device->setRenderState(RenderState::cullMode, c.mode);
    ASSERT_TRUE(drawTriangles(clockwise, vertexPosition));
    ASSERT_TRUE(drawTriangles(counterClockwise, vertexPosition));
    // Each pass samples the frame, so the cache has to be dropped before the next pass can see its
    // own result.
    refresh();
    // The quads are white on black, so the red channel alone tells whether one was drawn.
    EXPECT_EQ(rgbOf(pixel(16, 32)).r == 255, c.leftShown) << "cull mode " << c.mode;
    EXPECT_EQ(rgbOf(pixel(48, 32)).r == 255, c.rightShown) << "cull mode " << c.mode;
  }
}

TEST_F(DeviceTest, WireframeDrawsEdgesOnly) {
  device->setRenderState(RenderState::lighting, 0);
  device->setRenderState(RenderState::fillMode, fillWireframe);
  // The corners land at about (8, 8), (56, 8) and (8, 56), in the same clockwise order that quad()
  // uses.
  std::vector<PositionVertex> triangle = {{-0.75f, 0.75f, 0}, {0.75f, 0.75f, 0}, {-0.75f, -0.75f, 0}};
  ASSERT_TRUE(drawTriangles(triangle, vertexPosition));
  // (20, 20) lies well inside the triangle, so it would be white if the face were filled.
  EXPECT_TRUE(colorNear(pixel(20, 20), {0, 0, 0}, 0));
  int edgeCount = 0;
  // The top edge spans about 48 pixels, from column 8 to 56; asking for more than 40 leaves room
  // for how its ends are rasterised.
  for (int x = 0; x < kSize; ++x) edgeCount += rgbOf(pixel(x, 8)).r == 255;
  EXPECT_GT(edgeCount, 40);  // the top edge, row 8
}

TEST_F(DeviceTest, DepthTestKeepsTheNearerSurfaceUnlessDisabled) {
  device->setRenderState(RenderState::lighting, 0);
  // With the eye at z = 3, z = 1 is 2 units away and z = -1 is 4 units away, so the red quad is
  // the nearer one.
  auto near = [](float x, float y, float, float) { return ColoredVertex{x, y, 1, 0xFFFF0000}; };
  auto far = [](float x, float y, float, float) { return ColoredVertex{x, y, -1, 0xFF00FF00}; };
  ASSERT_TRUE(drawTriangles(quad<ColoredVertex>(-1, -1, 1, 1, near), vertexPosition | vertexDiffuse));
  ASSERT_TRUE(drawTriangles(quad<ColoredVertex>(-1, -1, 0, 1, far), vertexPosition | vertexDiffuse));
  // The left half was drawn with the depth test on and must stay red; from here the farther green
  // quad has to cover the right half regardless of depth.
  device->setRenderState(RenderState::zEnable, 0);
  ASSERT_TRUE(drawTriangles(quad<ColoredVertex>(0, -1, 1, 1, far), vertexPosition | vertexDiffuse));
  EXPECT_TRUE(colorNear(pixel(16, 32), {255, 0, 0}));
  EXPECT_TRUE(colorNear(pixel(48, 32), {0, 255, 0}));
}

TEST_F(DeviceTest, LinearAndExponentialFogFollowEyeDepthInPerspective) {
  usePerspectiveCamera();
  device->setRenderState(RenderState::lighting, 0);
  device->setRenderState(RenderState::fogEnable, 1);
  device->setRenderState(RenderState::fogColor, 0xFF0000FF);
  // The quad lies at z = 0: 3 units from the eye.
  auto white = [](float x, float y, float, float) { return ColoredVertex{x, y, 0, 0xFFFFFFFF}; };
  struct Case {
    uint32_t mode;
    float start, end, density, visible;  // visible: the fog factor at depth 3
  };
  // Linear fog keeps (end - depth) / (end - start) of the colour: (5 - 3) / 4 = 0.5 and (12 - 3) /
  // 12 = 0.75. Exponential fog keeps exp(-density * depth) = exp(-0.2 * 3), about 0.55, and does
  // not use start and end.
  for (Case c : {Case{fogLinear, 1, 5, 1, 0.5f}, Case{fogLinear, 0, 12, 1, 0.75f},
                 Case{fogExp, 0, 0, 0.2f, std::exp(-0.6f)}}) {
    device->clear(clearTarget | clearZBuffer, 0xFF000000, 1.0f);
    device->setRenderState(RenderState::fogTableMode, c.mode);
    device->setRenderState(RenderState::fogStart, floatBits(c.start));
    device->setRenderState(RenderState::fogEnd, floatBits(c.end));
    device->setRenderState(RenderState::fogDensity, floatBits(c.density));
    ASSERT_TRUE(drawTriangles(quad<ColoredVertex>(-1, -1, 1, 1, white), vertexPosition | vertexDiffuse));
    refresh();
    // White fades towards blue fog, so blue stays at 255 while red and green drop to 255 times the
    // factor, for example 191 at 0.75.
    int seen = int(std::lround(255 * c.visible));
    EXPECT_TRUE(colorNear(pixel(32, 32), {seen, seen, 255}, 4)) << "fog mode " << c.mode << " end " << c.end;
  }
}

// Over an orthographic projection the fog distance is the device depth 0..1.
TEST_F(DeviceTest, FogOverAnOrthographicProjectionUsesDeviceDepth) {
  device->setRenderState(RenderState::lighting, 0);
  device->setRenderState(RenderState::fogEnable, 1);
  device->setRenderState(RenderState::fogColor, 0xFF000000);
  device->setRenderState(RenderState::fogTableMode, fogLinear);
  device->setRenderState(RenderState::fogStart, floatBits(0));
  device->setRenderState(RenderState::fogEnd, floatBits(1));
  // Eye distance 201 of near 1 and far 400: depth (201 - 1) / 399.
  auto white = [](float x, float y, float, float) { return ColoredVertex{x, y, -198, 0xFFFFFFFF}; };
  ASSERT_TRUE(drawTriangles(quad<ColoredVertex>(-1, -1, 1, 1, white), vertexPosition | vertexDiffuse));
  // The fog factor is 1 - 200 / 399, about 0.499, which gives 127. Had the eye distance of 201
  // been used, it would lie far past the fog end of 1 and the quad would be black.
  int seen = int(std::lround(255 * (1 - 200.0 / 399.0)));
  EXPECT_TRUE(colorNear(pixel(32, 32), {seen, seen, seen}, 4));
}

TEST_F(DeviceTest, LineListsAndStripsDrawTheirSegments) {
  device->setRenderState(RenderState::lighting, 0);
  // A line list takes two vertices per segment, so these four make two separate lines; the strip
  // below gets two joined segments from three vertices.
  std::vector<PositionVertex> lines = {{-1, 0.5f, 0}, {1, 0.5f, 0}, {-0.5f, -1, 0}, {-0.5f, 1, 0}};
  auto buffer = makeBuffer(lines, vertexPosition);
  device->setStreamSource(buffer.get(), sizeof(PositionVertex));
  device->setVertexFormat(vertexPosition);
  ASSERT_TRUE(device->drawPrimitive(PrimitiveType::lineList, 0, 2));
  std::vector<PositionVertex> strip = {{0.5f, 1, 0}, {0.5f, -0.5f, 0}, {-1, -0.5f, 0}};
  auto stripBuffer = makeBuffer(strip, vertexPosition);
  device->setStreamSource(stripBuffer.get(), sizeof(PositionVertex));
  ASSERT_TRUE(device->drawPrimitive(PrimitiveType::lineStrip, 0, 2));
  // The lines fall on borders between pixels, such as y = 0.5 at row 16, and may be rasterised to
  // either side. The search therefore accepts a hit up to one pixel away along the row or the
  // column.
  auto lit = [&](int x, int y) {
    for (int d = -1; d <= 1; ++d)
      if (rgbOf(pixel(x + d, y)).r == 255 || rgbOf(pixel(x, y + d)).r == 255) return true;
    return false;
  };
  // Each sample keeps more than a pixel away from the other segments, so a hit can only come from
  // the one it names.
  EXPECT_TRUE(lit(5, 16));   // the horizontal list segment at y = 0.5
  EXPECT_TRUE(lit(16, 55));  // the vertical list segment at x = -0.5
  EXPECT_TRUE(lit(48, 10));  // the strip going down at x = 0.5
  EXPECT_TRUE(lit(40, 48));  // the strip going left at y = -0.5
  // No segment comes near this point, which shows that the search does not succeed everywhere.
  EXPECT_FALSE(lit(56, 56));
}

TEST_F(DeviceTest, IndexedDrawsUse16And32BitIndicesWithABaseVertex) {
  device->setRenderState(RenderState::lighting, 0);
  auto green = [](float x, float y, float, float) { return ColoredVertex{x, y, 0, 0xFF00FF00}; };
  // It shifts the quad to vertices 1 to 6, so a draw that ignored the base vertex would pick up
  // this far-off corner.
  std::vector<ColoredVertex> vertices = {{9, 9, 9, 0}};  // an unused first vertex
  for (auto v : quad<ColoredVertex>(-1, -1, 0, 1, green)) vertices.push_back(v);
  auto buffer = makeBuffer(vertices, vertexPosition | vertexDiffuse);
  device->setStreamSource(buffer.get(), sizeof(ColoredVertex));
  device->setVertexFormat(vertexPosition | vertexDiffuse);

  auto indices16 = device->createIndexBuffer(6 * 2, IndexFormat::index16);
  auto* words = static_cast<uint16_t*>(indices16->lock());
  for (uint16_t i = 0; i < 6; ++i) words[i] = i;
  indices16->unlock();
  // Base vertex 1 turns the indices 0 to 5 into vertices 1 to 6.
  device->setIndices(indices16.get(), 1);
  ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::triangleList, 0, 6, 0, 2));

  // The same left-half quad is moved one unit right, so the 32-bit draw fills the other half and
  // can be checked separately.
  device->setTransform(TransformState::world, deviceTranslation(1, 0, 0));
  auto indices32 = device->createIndexBuffer(6 * 4, IndexFormat::index32);
  auto* longs = static_cast<uint32_t*>(indices32->lock());
  // The offset is in the indices this time, and the base vertex is 0.
  for (uint32_t i = 0; i < 6; ++i) longs[i] = i + 1;
  indices32->unlock();
  device->setIndices(indices32.get(), 0);
  ASSERT_TRUE(device->drawIndexedPrimitive(PrimitiveType::triangleList, 1, 6, 0, 2));
  EXPECT_TRUE(colorNear(pixel(16, 32), {0, 255, 0}));
  EXPECT_TRUE(colorNear(pixel(48, 32), {0, 255, 0}));

  // Indices past the vertex buffer, or past the index buffer, fail the draw.
  longs = static_cast<uint32_t*>(indices32->lock());
  // The buffer holds seven vertices, 0 to 6, so with base 0 index 7 is the first one past its end.
  longs[3] = 7;
  indices32->unlock();
  EXPECT_FALSE(device->drawIndexedPrimitive(PrimitiveType::triangleList, 0, 7, 0, 2));
  // Two triangles from index 3 would need entries 3 to 8, but the index buffer has six.
  EXPECT_FALSE(device->drawIndexedPrimitive(PrimitiveType::triangleList, 0, 7, 3, 2));
}

TEST_F(DeviceTest, BuffersLockOnceAndLockedOrMisdescribedBuffersDoNotDraw) {
  // Three vertices of 12 bytes make 36 bytes. The contents do not matter here, since only return
  // values are checked.
  auto buffer = device->createVertexBuffer(3 * sizeof(PositionVertex), vertexPosition);
  ASSERT_TRUE(buffer);
  // Offset 12 plus 24 bytes ends exactly at 36, the largest range that still fits.
  EXPECT_EQ(buffer->lock(12, 24), static_cast<void*>(const_cast<std::byte*>(buffer->data()) + 12));
  EXPECT_EQ(buffer->lock(), nullptr);
  device->setStreamSource(buffer.get(), sizeof(PositionVertex));
  device->setVertexFormat(vertexPosition);
  EXPECT_FALSE(device->drawPrimitive(PrimitiveType::triangleList, 0, 1));
  EXPECT_TRUE(buffer->unlock());
  EXPECT_FALSE(buffer->unlock());
  // 30 + 8 = 38 runs past the 36 bytes. The refused lock must not leave the buffer locked, as the
  // next draw succeeds.
  EXPECT_EQ(buffer->lock(30, 8), nullptr);
  EXPECT_TRUE(device->drawPrimitive(PrimitiveType::triangleList, 0, 1));
  // Starting at vertex 1, a triangle needs vertices 1 to 3, and the last one is 2.
  EXPECT_FALSE(device->drawPrimitive(PrimitiveType::triangleList, 1, 1));
  EXPECT_FALSE(device->createVertexBuffer(0, vertexPosition));
  EXPECT_FALSE(device->setVertexFormat(0x1004));
  // Draws are accepted only between beginScene() and endScene(); the fixture opened the scene in
  // SetUp().
  device->endScene();
  EXPECT_FALSE(device->drawPrimitive(PrimitiveType::triangleList, 0, 1));
}

TEST_F(DeviceTest, CopyRectsPutsSurfacePixelsOnTheBackBufferExactly) {
  auto surface = device->createImageSurface(10, 8);
  ASSERT_TRUE(surface);
  std::vector<uint32_t> pixels(80);
  // Each pixel gets its own colour. The largest step, 80 * 3 = 240, still fits a byte, so no
  // channel carries into the next, and the added 0x40 in red keeps every pixel different from the
  // black background.
  for (int i = 0; i < 80; ++i) pixels[size_t(i)] = 0x00010203u * uint32_t(i + 1) + 0x00400000u;
  // The pitch is in bytes: 10 pixels of 4 bytes make 40.
  ASSERT_TRUE(surface->loadFromMemory({0, 0, 10, 8}, pixels.data(), 40, {0, 0, 10, 8}));
  ASSERT_TRUE(device->copyRects(*surface, {0, 0, 10, 8}, {5, 7}));
  // Partly outside: only the inner part lands, from the matching offset of the surface.
  ASSERT_TRUE(device->copyRects(*surface, {2, 1, 10, 8}, {-3, -2}));
  ASSERT_TRUE(device->copyRects(*surface, {0, 0, 10, 8}, {60, 60}));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(pixel(5 + x, 7 + y) & 0xFFFFFF, pixels[size_t(y * 10 + x)] & 0xFFFFFF) << x << "," << y;
  // The copy starts at surface pixel (2, 1) and lands at (-3, -2), so three columns and two rows
  // are cut off and (0, 0) shows surface pixel (5, 3).
  EXPECT_EQ(pixel(0, 0) & 0xFFFFFF, pixels[3 * 10 + 5] & 0xFFFFFF);
  // Of the copy placed at (60, 60) only 4 x 4 pixels fit, so the last corner shows surface pixel
  // (3, 3).
  EXPECT_EQ(pixel(63, 63) & 0xFFFFFF, pixels[3 * 10 + 3] & 0xFFFFFF);
  // Just outside the first copy and below the clipped one, so it keeps the black of SetUp().
  EXPECT_EQ(pixel(4, 6) & 0xFFFFFF, 0u);
}

TEST_F(DeviceTest, SurfaceLoadRefusesRectanglesOutsideOrOfDifferentSize) {
  auto surface = device->createImageSurface(4, 4);
  uint32_t column[17] = {};
  // A pitch of 4 bytes is one pixel per row, so the array is read as a column one wide and four
  // high.
  EXPECT_TRUE(surface->loadFromMemory({1, 0, 2, 4}, column, 4, {0, 0, 1, 4}));
  // The sizes agree, but the right edge 5 passes the surface width of 4; the next call stays
  // inside and fails on height 4 against 3.
  EXPECT_FALSE(surface->loadFromMemory({3, 0, 5, 4}, column, 4, {0, 0, 2, 4}));
  EXPECT_FALSE(surface->loadFromMemory({0, 0, 1, 4}, column, 4, {0, 0, 1, 3}));
  EXPECT_FALSE(device->createImageSurface(0, 3));
}

TEST_F(DeviceTest, ANewDeviceTakesTheWindowsNewClientSize) {
  window->setClientSize(80, 50);
  // The new size may arrive only with later window events, so they are pumped until the width
  // changes, with a limit on the rounds so that the test cannot hang.
  for (int i = 0; i < 50 && window->clientWidth() != 80; ++i) {
    WindowEvent event;
    window->waitEvent(event, 20);
  }
  ASSERT_EQ(window->clientWidth(), 80);
  // Destroys the old device first; with the assignment alone, the new one would be created on the
  // window while the old one still existed.
  device.reset();
  device = RenderDevice::create(*window);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->backBufferWidth(), 80);
  EXPECT_EQ(device->backBufferHeight(), 50);
  EXPECT_EQ(device->status(), DeviceStatus::ok);
  // Reads into its own vector because pixel() computes offsets with a row length of kSize, which
  // is wrong for an 80-pixel-wide frame.
  std::vector<uint32_t> pixels;
  device->clear(clearTarget, 0xFF00FF00, 1);
  ASSERT_TRUE(device->readBackBuffer(pixels));
  EXPECT_EQ(pixels.size(), 80u * 50u);
  EXPECT_TRUE(device->present());
}

TEST_F(DeviceTest, DisplayModeReportsTheScreenAndA32BitFormat) {
  DisplayMode mode;
  ASSERT_TRUE(RenderDevice::displayMode(mode));
  EXPECT_GE(mode.width, kSize);
  EXPECT_GE(mode.height, kSize);
  EXPECT_EQ(mode.format, kFormatX8R8G8B8);  // the tests' virtual display is 24-bit
  EXPECT_EQ(device->backBufferFormat(), kFormatX8R8G8B8);
}
