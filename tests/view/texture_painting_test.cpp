// The texel operations of texture painting on images whose rows are padded and whose sides differ:
// the texel a texture coordinate lies on, the bucket fill, the brush dab over a stroke's copy and
// the smudge's mean. Every image carries a sentinel in its row padding, which nothing may touch.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/node_type_registry.h"
#include "nodes/paint_tools.h"
#include "view/texture_painting.h"

namespace {

constexpr uint32_t kPadding = 0x12345678, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlack = 0xFF000000;

// A width x height image with pitch - width words of padding per row.
struct PaddedImage {
  PaddedImage(int width, int height, int pitch, uint32_t fill = kWhite) : words(size_t(pitch) * height, kPadding) {
    image = {words.data(), width, height, pitch};
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c) image.at(c, r) = fill;
  }
  bool paddingKept() const {
    for (int r = 0; r < image.height; ++r)
      for (int c = image.width; c < image.pitch; ++c)
        if (image.at(c, r) != kPadding) return false;
    return true;
  }
  int count(uint32_t texel) const {
    int n = 0;
    for (int r = 0; r < image.height; ++r)
      for (int c = 0; c < image.width; ++c) n += image.at(c, r) == texel;
    return n;
  }
  std::vector<uint32_t> words;
  TexelImage image;
};

class TexturePainting : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    brush = new Brush();
  }
  Ptr<Brush> brush;
};

TEST_F(TexturePainting, TextureCoordinatesAddressColumnsByWidthAndRowsByHeightFromTheTop) {
  PaddedImage padded(8, 4, 11);
  const struct {
    float u, v;
    bool inside;
    int column, row;
  } cases[] = {
      {0, 1, true, 0, 0},          {0.999f, 0.001f, true, 7, 3}, {0.5f, 0.5f, true, 4, 2},
      {0.13f, 0.74f, true, 1, 1},  {1, 0.5f, false, 0, 0},       {-0.001f, 0.5f, false, 0, 0},
      {0.5f, 0, false, 0, 0},      {0.5f, 1.01f, false, 0, 0},   {NAN, 0.5f, false, 0, 0},
  };
  for (const auto& c : cases) {
    int column = -1, row = -1;
    ASSERT_EQ(texelUnder(padded.image, {c.u, c.v}, column, row), c.inside) << c.u << ", " << c.v;
    if (!c.inside) continue;
    EXPECT_EQ(column, c.column) << c.u << ", " << c.v;
    EXPECT_EQ(row, c.row) << c.u << ", " << c.v;
  }
}

// A 9 x 6 image: a black frame around columns 1..6 of rows 1..4 holding two greys that differ by
// 0.1, the light one in the right half.
TEST_F(TexturePainting, TheFillSpreadsWithinTheToleranceAndStopsAtBordersAndEdges) {
  const uint32_t dark = 0xFF505050, light = 0xFF6A6A6A;  // 80 and 106: 0.1 apart
  const struct {
    float tolerance;
    int filled;  // texels that take the fill
  } cases[] = {{0, 12}, {0.05f, 12}, {0.11f, 24}, {1, 54}};
  for (const auto& c : cases) {
    PaddedImage padded(9, 6, 12, kBlack);
    for (int r = 1; r <= 4; ++r)
      for (int col = 1; col <= 6; ++col) padded.image.at(col, r) = col <= 3 ? dark : light;
    EXPECT_TRUE(fillTexels(padded.image, 2, 2, kRed, c.tolerance));
    EXPECT_EQ(padded.count(kRed), c.filled) << "tolerance " << c.tolerance;
    EXPECT_TRUE(padded.paddingKept()) << "tolerance " << c.tolerance;
  }
}

TEST_F(TexturePainting, AFillWithTheStartColourOrOutsideTheImageChangesNothing) {
  PaddedImage padded(5, 3, 7, kRed);
  EXPECT_FALSE(fillTexels(padded.image, 1, 1, 0x00FF0000, 0)) << "the same red, whatever the alpha";
  EXPECT_FALSE(fillTexels(padded.image, 5, 0, kWhite, 0));
  EXPECT_FALSE(fillTexels(padded.image, 0, -1, kWhite, 0));
  EXPECT_EQ(padded.count(kRed), 15);
  // A texel with no matching neighbour is still filled itself.
  padded.image.at(2, 1) = kBlack;
  EXPECT_TRUE(fillTexels(padded.image, 2, 1, kWhite, 0));
  EXPECT_EQ(padded.count(kWhite), 1);
  EXPECT_TRUE(padded.paddingKept());
}

// A dab at the centre of a 256 x 256 texture, radius 0.2, fade 0.5, opacity 1: full paint within
// 0.1 texture units, falling linearly to nothing at 0.2.
TEST_F(TexturePainting, ADabBlendsByTheFalloffAndOverlappingDabsNeverBuildUp) {
  PaddedImage padded(256, 256, 260);
  copyTexelsToBrush(padded.image, *brush);
  const TexelRect written = paintTexelDab(padded.image, *brush, {0.5f, 0.5f}, 0.2f, {1, 0, 0});
  EXPECT_EQ(padded.image.at(128 + 20, 128), kRed) << "0.08 away";
  const uint32_t half = padded.image.at(128 + 38, 128);  // 0.148 away: strength 0.52
  EXPECT_GE(half >> 16 & 0xFF, 0xFEu);
  EXPECT_NEAR(double(half & 0xFF), 255 * 0.48, 2);
  EXPECT_EQ(padded.image.at(128 + 52, 128), kWhite) << "0.203 away";
  EXPECT_EQ(padded.image.at(128 + 40, 128 + 40), kWhite) << "0.22 away on the diagonal";
  EXPECT_EQ(written.left, 128 - 51);
  EXPECT_EQ(written.right, 128 + 52);

  // A second dab beside the first: only texels it covers more strongly change, and a texel
  // covered fully by the first stays red.
  const uint32_t before = padded.image.at(128 + 38, 128);
  paintTexelDab(padded.image, *brush, {0.5f + 38.0f / 256, 0.5f}, 0.2f, {1, 0, 0});
  EXPECT_EQ(padded.image.at(128 + 38, 128), kRed) << "now at the centre of the dab";
  EXPECT_EQ(padded.image.at(128, 128), kRed);
  EXPECT_EQ(padded.image.at(128 - 52, 128), kWhite) << "beyond both";
  EXPECT_NE(before, kRed);
  // Painting the same dab again in the stroke changes nothing: the blend starts from the copy.
  const std::vector<uint32_t> once = padded.words;
  paintTexelDab(padded.image, *brush, {0.5f, 0.5f}, 0.2f, {1, 0, 0});
  EXPECT_EQ(padded.words, once);
  EXPECT_TRUE(padded.paddingKept());
}

// On a 64 x 16 image the radius is measured in texture units: wider in columns than in rows.
TEST_F(TexturePainting, DabsAreRoundInTextureUnitsAndClippedAtEveryEdge) {
  PaddedImage padded(64, 16, 70);
  copyTexelsToBrush(padded.image, *brush);
  brush->fade.value = 1;  // no full core: every texel within the radius is changed
  paintTexelDab(padded.image, *brush, {0.5f, 0.5f}, 0.1f, {0, 0, 0});
  EXPECT_NE(padded.image.at(32 + 6, 8), kWhite) << "0.094 across";
  EXPECT_EQ(padded.image.at(32 + 7, 8), kWhite) << "0.109 across";
  EXPECT_NE(padded.image.at(32, 8 + 1), kWhite) << "0.0625 up";
  EXPECT_EQ(padded.image.at(32, 8 + 2), kWhite) << "0.125 up";

  // Dabs over each edge and a corner: nothing wraps into the neighbouring rows or the padding.
  for (const Vec2<float> centre : {Vec2<float>{0.005f, 0.5f}, Vec2<float>{0.995f, 0.5f}, Vec2<float>{0.5f, 0.99f},
                                   Vec2<float>{0.5f, 0.01f}, Vec2<float>{1.02f, -0.03f}}) {
    PaddedImage edge(64, 16, 70);
    copyTexelsToBrush(edge.image, *brush);
    paintTexelDab(edge.image, *brush, centre, 0.1f, {0, 0, 0});
    EXPECT_TRUE(edge.paddingKept()) << centre.x << ", " << centre.y;
    for (int r = 0; r < 16; ++r) {
      const bool leftPainted = edge.image.at(0, r) != kWhite, rightPainted = edge.image.at(63, r) != kWhite;
      EXPECT_FALSE(leftPainted && rightPainted) << "row " << r << " painted at both ends";
    }
  }
  // A centre far outside the image reaches nothing.
  PaddedImage far(64, 16, 70);
  copyTexelsToBrush(far.image, *brush);
  EXPECT_TRUE(paintTexelDab(far.image, *brush, {40, 1e9f}, 0.5f, {0, 0, 0}).empty());
  EXPECT_EQ(far.count(kWhite), 64 * 16);
}

TEST_F(TexturePainting, ADabNeedsTheStrokesCopyOfThisImage) {
  PaddedImage small(4, 4, 4), other(8, 4, 8);
  copyTexelsToBrush(small.image, *brush);
  EXPECT_TRUE(paintTexelDab(other.image, *brush, {0.5f, 0.5f}, 0.5f, {0, 0, 0}).empty());
  EXPECT_EQ(other.count(kWhite), 32);
}

TEST_F(TexturePainting, TheSmudgeTakesTheMeanOfTheTexelsWithinTheRadius) {
  PaddedImage padded(10, 10, 12, kBlack);
  for (int c = 5; c < 10; ++c)
    for (int r = 0; r < 10; ++r) padded.image.at(c, r) = kWhite;
  Color3f mean;
  // At column 5, row 4 the reach is one texel each way: four of the five texels are white.
  ASSERT_TRUE(meanTexelColour(padded.image, {0.5f, 0.55f}, 0.1f, mean));
  EXPECT_NEAR(mean.r, 0.8f, 0.01f);
  EXPECT_NEAR(mean.b, 0.8f, 0.01f);
  EXPECT_FALSE(meanTexelColour(padded.image, {3, 3}, 0.1f, mean));
}

}  // namespace
