// Skinned drawing: vertices that carry palette indices and weights land where the same
// vertices, blended on the processor by hand, project to.
#include <cmath>

#include "tests/platform/device_fixture.h"

namespace {

// The members are the memory layout the device reads under format code 0x1056, so their order and
// sizes must not change: 12 bytes of position, 4 index bytes, 12 of normal and 4 of colour make
// 32.
struct SkinVertex1056 {
  float x, y, z;
  uint8_t index[4];
  float nx, ny, nz;
  uint32_t color;
};

// The weight sits between position and indices and moves everything after it by 4 bytes. It
// belongs to the first index; the second matrix gets 1 minus it.
struct SkinVertex1058 {
  float x, y, z, weight;
  uint8_t index[4];
  float nx, ny, nz;
  uint32_t color;
};

// Two texture coordinates take the place of the colour: 12 + 4 + 12 + 8 = 36 bytes.
struct SkinVertex1116 {
  float x, y, z;
  uint8_t index[4];
  float nx, ny, nz, u, v;
};

struct SkinVertex1118 {
  float x, y, z, weight;
  uint8_t index[4];
  float nx, ny, nz, u, v;
};

// Padding or a changed member would shift the fields the device reads, so the sizes are fixed at
// compile time.
static_assert(sizeof(SkinVertex1056) == 32 && sizeof(SkinVertex1058) == 36);
static_assert(sizeof(SkinVertex1116) == 36 && sizeof(SkinVertex1118) == 40);

// Transforms the point by each matrix first and mixes the results, with b taking what a leaves of
// 1. A weight of 0.3 gives 0.3 of a's point and 0.7 of b's.
DeviceVec3 blendByHand(DeviceVec3 p, const DeviceMatrix& a, const DeviceMatrix& b, float weightOfA) {
  DeviceVec3 pa = deviceTransformPoint(p, a), pb = deviceTransformPoint(p, b);
  return {weightOfA * pa.x + (1 - weightOfA) * pb.x, weightOfA * pa.y + (1 - weightOfA) * pb.y,
          weightOfA * pa.z + (1 - weightOfA) * pb.z};
}

// A small clockwise triangle around the origin.
const DeviceVec3 kCorners[3] = {{-0.2f, 0.2f, 0}, {0.2f, 0.2f, 0}, {0, -0.2f, 0}};

// The palette matrices of slots 2 and 7; every blend of them moves the triangle well away
// from the centre of the view.
DeviceMatrix slot2() {
  return deviceMultiply(deviceRotationAxis({0, 0, 1}, 0.5f), deviceTranslation(0.5f, 0.3f, 0));
}
DeviceMatrix slot7() {
  return deviceMultiply(deviceScaling(1.5f, 1.5f, 1), deviceTranslation(0.6f, -0.6f, 0));
}

}  // namespace

class DeviceBlendTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // A skip or fatal failure in the base SetUp ends just that function, so it is tested here
    // before the device is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // Without lighting the vertex or texture colour reaches the screen unchanged and can be
    // compared directly.
    device->setRenderState(RenderState::lighting, 0);
    device->setRenderState(RenderState::cullMode, cullNone);
    device->setRenderState(RenderState::indexedVertexBlendEnable, 1);
    // Slots 2 and 7 are neither the first two nor neighbours, so a device that ignored the index
    // bytes and counted from 0 would not find these matrices.
    device->setWorldMatrix(2, slot2());
    device->setWorldMatrix(7, slot7());
  }

  // Centre of the triangle's corners on the screen.
  DeviceVec3 screenCentre(const DeviceVec3 corners[3]) {
    // The corners passed in have already been through their blended matrices, hence the identity
    // as world matrix. The mean of the three projected corners lies inside the triangle drawn on
    // the screen, so its pixel must be covered.
    DeviceViewport viewport{0, 0, kSize, kSize, 0, 1};
    DeviceVec3 sum;
    for (int i = 0; i < 3; ++i) {
      DeviceVec3 p = deviceProject(corners[i], viewport, device->transform(TransformState::projection),
                                   device->transform(TransformState::view), deviceIdentity());
      sum = {sum.x + p.x / 3, sum.y + p.y / 3, 0};
    }
    return sum;
  }

  // Reads the pixels after refresh() and tests two of them: one inside the expected triangle and
  // one at the centre of the view, where the tolerance of 0 demands pure black.
  void expectDrawnAt(DeviceVec3 centre, Rgb color) {
    refresh();
    EXPECT_TRUE(colorNear(pixel(int(centre.x), int(centre.y)), color))
        << "at " << centre.x << ", " << centre.y;
    // Where the unblended triangle would lie stays empty.
    EXPECT_TRUE(colorNear(pixel(32, 32), {0, 0, 0}, 0));
  }
};

TEST_F(DeviceBlendTest, OneMatrixPerVertexChosenByItsIndex) {
  device->setRenderState(RenderState::vertexBlend, vertexBlend0Weights);
  std::vector<SkinVertex1056> vertices;
  DeviceVec3 expected[3];
  for (int i = 0; i < 3; ++i) {
    // With no weights stored, the first index takes the whole vertex. The colour is alpha, red,
    // green, blue: FF, FF, 80, 00 reads back as 255, 128, 0.
    vertices.push_back({kCorners[i].x, kCorners[i].y, 0, {2, 0, 0, 0}, 0, 0, 1, 0xFFFF8000});
    expected[i] = deviceTransformPoint(kCorners[i], slot2());
  }
  ASSERT_TRUE(drawTriangles(vertices, 0x1056));
  expectDrawnAt(screenCentre(expected), {255, 128, 0});
}

TEST_F(DeviceBlendTest, TwoMatricesMixedByOneWeight) {
  device->setRenderState(RenderState::vertexBlend, vertexBlend1Weight);
  DeviceMatrix a = slot2(), b = slot7();
  std::vector<SkinVertex1058> vertices;
  DeviceVec3 expected[3];
  for (int i = 0; i < 3; ++i) {
    // The stored 0.3 goes to slot 2, and slot 7 gets the remaining 0.7.
    vertices.push_back({kCorners[i].x, kCorners[i].y, 0, 0.3f, {2, 7, 0, 0}, 0, 0, 1, 0xFF00C0FF});
    expected[i] = blendByHand(kCorners[i], a, b, 0.3f);
  }
  ASSERT_TRUE(drawTriangles(vertices, 0x1058));
  expectDrawnAt(screenCentre(expected), {0, 192, 255});
}

TEST_F(DeviceBlendTest, TexturedSkinFormatsBlendLikeTheColouredOnes) {
  // A texture of one texel gives the same colour wherever it is sampled, so the check depends on
  // position alone.
  DecodedImage image;
  image.width = image.height = 1;
  image.pixels = {0xFF40C040};
  auto texture = device->createTexture(image);
  ASSERT_TRUE(texture);
  device->setTexture(0, texture.get());

  device->setRenderState(RenderState::vertexBlend, vertexBlend0Weights);
  std::vector<SkinVertex1116> one;
  DeviceVec3 expectedOne[3];
  DeviceMatrix b = slot7();
  for (int i = 0; i < 3; ++i) {
    one.push_back({kCorners[i].x, kCorners[i].y, 0, {7, 0, 0, 0}, 0, 0, 1, 0.5f, 0.5f});
    expectedOne[i] = deviceTransformPoint(kCorners[i], b);
  }
  ASSERT_TRUE(drawTriangles(one, 0x1116));
  expectDrawnAt(screenCentre(expectedOne), {0x40, 0xC0, 0x40});

  // Both halves of the test draw the same colour, so the first triangle has to go before the
  // second is checked; otherwise its pixels could satisfy the second check.
  device->clear(clearTarget | clearZBuffer, 0xFF000000, 1);
  device->setRenderState(RenderState::vertexBlend, vertexBlend1Weight);
  DeviceMatrix a = slot2();
  std::vector<SkinVertex1118> two;
  DeviceVec3 expectedTwo[3];
  for (int i = 0; i < 3; ++i) {
    // The indices are the other way round than in the one-weight colour test: slot 7 comes first
    // and gets 0.75, so b is also the first matrix given to blendByHand.
    two.push_back({kCorners[i].x, kCorners[i].y, 0, 0.75f, {7, 2, 0, 0}, 0, 0, 1, 0.5f, 0.5f});
    expectedTwo[i] = blendByHand(kCorners[i], b, a, 0.75f);
  }
  ASSERT_TRUE(drawTriangles(two, 0x1118));
  expectDrawnAt(screenCentre(expectedTwo), {0x40, 0xC0, 0x40});
}

// Normals blend through each matrix's inverse transpose and are not renormalised, so half a
// weight on a matrix that doubles the size leaves three quarters of the light.
TEST_F(DeviceBlendTest, NormalsBlendWithoutRenormalising) {
  setWhiteLight();
  DeviceMaterial material;
  material.diffuse = {1, 1, 1, 1};
  device->setMaterial(material);
  device->setRenderState(RenderState::lighting, 1);
  device->setRenderState(RenderState::vertexBlend, vertexBlend1Weight);
  device->setWorldMatrix(0, deviceIdentity());
  // The inverse transpose of a scale by 2 halves the normal. Blended, its length is 0.5 * 1 + 0.5
  // * 0.5 = 0.75, and 0.75 * 255 = 191. Renormalising would give full white.
  device->setWorldMatrix(1, deviceScaling(2, 2, 2));
  std::vector<SkinVertex1058> vertices;
  // The two unnamed arguments are texture coordinates, for which this format has no room.
  auto make = [](float x, float y, float, float) {
    return SkinVertex1058{x, y, 0, 0.5f, {0, 1, 0, 0}, 0, 0, 1, 0xFFFFFFFF};
  };
  vertices = quad<SkinVertex1058>(-0.5f, -0.5f, 0.5f, 0.5f, make);
  ASSERT_TRUE(drawTriangles(vertices, 0x1058));
  EXPECT_TRUE(colorNear(pixel(32, 32), {191, 191, 191}));
  // The quad grows to 1.5 times its size: x from -0.75 to 0.75.
  EXPECT_TRUE(colorNear(pixel(9, 32), {191, 191, 191}));
  // Counting 32 pixels from the centre to the border, x = -0.75 falls at 32 - 24 = 8, so pixel 9
  // is inside the quad and 6 outside. Unscaled, the edge would be at 16.
  EXPECT_TRUE(colorNear(pixel(6, 32), {0, 0, 0}, 0));
}

TEST_F(DeviceBlendTest, BlendingOffUsesTheWorldMatrixAndIgnoresIndices) {
  device->setRenderState(RenderState::vertexBlend, vertexBlendDisable);
  // The indices still name slot 2, which would carry the triangle to the right. This translation
  // goes left, so the place where it lands tells which matrix was used.
  device->setTransform(TransformState::world, deviceTranslation(-0.5f, 0.5f, 0));
  std::vector<SkinVertex1056> vertices;
  DeviceVec3 expected[3];
  for (int i = 0; i < 3; ++i) {
    vertices.push_back({kCorners[i].x, kCorners[i].y, 0, {2, 0, 0, 0}, 0, 0, 1, 0xFFFFFFFF});
    expected[i] = deviceTransformPoint(kCorners[i], deviceTranslation(-0.5f, 0.5f, 0));
  }
  ASSERT_TRUE(drawTriangles(vertices, 0x1056));
  expectDrawnAt(screenCentre(expected), {255, 255, 255});
}

// A quad drawn around a point in perspective covers the pixel the point projects to.
TEST_F(DeviceTest, DrawnPointsLandWhereProjectionPutsThem) {
  usePerspectiveCamera();
  device->setRenderState(RenderState::lighting, 0);
  DeviceViewport viewport{0, 0, kSize, kSize, 0, 1};
  for (DeviceVec3 point :
       {DeviceVec3{0.6f, 0.4f, -2}, DeviceVec3{-0.5f, -0.3f, 1}, DeviceVec3{0.2f, -0.6f, 0}}) {
    // The quads of earlier passes are removed, or they could cover the pixels this pass expects to
    // be black.
    device->clear(clearTarget | clearZBuffer, 0xFF000000, 1);
    // The quad is built around the origin and moved to the point by the world matrix.
    // deviceProject below gets the point in world space with an identity instead, so the two
    // routes must agree.
    device->setTransform(TransformState::world, deviceTranslation(point.x, point.y, point.z));
    auto make = [](float x, float y, float, float) { return PositionVertex{x, y, 0}; };
    ASSERT_TRUE(drawTriangles(quad<PositionVertex>(-0.03f, -0.03f, 0.03f, 0.03f, make), vertexPosition));
    DeviceVec3 projected = deviceProject(point, viewport, device->transform(TransformState::projection),
                                         device->transform(TransformState::view), deviceIdentity());
    refresh();
    EXPECT_TRUE(colorNear(pixel(int(projected.x), int(projected.y)), {255, 255, 255}, 0))
        << point.x << ", " << point.y << ", " << point.z;
    // The quad reaches just 0.03 to each side, so four pixels further along the diagonal must be
    // black again. This catches a quad that covers the point merely because it is too large.
    EXPECT_TRUE(colorNear(pixel(int(projected.x) + 4, int(projected.y) + 4), {0, 0, 0}, 0));
  }
}
