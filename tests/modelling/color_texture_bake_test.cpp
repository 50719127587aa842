#include "modelling/color_texture_bake.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/art.h"
#include "model/color_effect.h"
#include "model/stem.h"

namespace {

// A Stem whose poly map is the triangles of the source over the unit square, coloured by the
// destination's ColorEffect (one colour per corner, entries in corner order).
struct BakeFixture {
  BakeFixture() {
    stem = new Stem;
    source = new ImmediatePart;
    dest = new Part;
    colors = new ColorEffect;
    dest->effectiveEffect = colors.get();
    stem->source.value.append(Ptr<Node>(source.get()));
    stem->part.value.append(Ptr<Node>(dest.get()));
  }
  // A triangle with its corners at the poly-map points and the colours.
  void addTriangle(Vec3<float> a, Vec3<float> b, Vec3<float> c, Color3f ca, Color3f cb, Color3f cc) {
    S_Triangle mapped, painted;
    const Vec3<float> points[3] = {a, b, c};
    const Color3f paints[3] = {ca, cb, cc};
    for (int k = 0; k < 3; ++k) {
      mapped.corners[k] = {source.get(), source->coord.value.count, 0};
      source->coord.value.append(points[k]);
      dest->coord.value.append(points[k]);
      painted.corners[k] = {dest.get(), dest->coord.value.count - 1, colors->color.value.count};
      colors->color.value.append(paints[k]);
    }
    source->triangles.append(mapped);
    dest->triangles.append(painted);
  }
  // The pixel at column k and image row from the top.
  const std::uint8_t* pixel(int column, int rowFromTop) const {
    return &image[(std::size_t(rowFromTop) * kBakeSize + column) * 3];
  }

  Ptr<Stem> stem;
  Ptr<ImmediatePart> source;
  Ptr<Part> dest;
  Ptr<ColorEffect> colors;
  std::vector<std::uint8_t> image;
};

constexpr Color3f kRed{1, 0, 0}, kHalfGreen{0, 0.5f, 0};

TEST(ColorTextureBake, PaintsCounterClockwiseTrianglesBottomUpAndLeavesTheRestWhite) {
  BakeFixture f;
  // The lower-left half of the square, counter-clockwise, all red; the upper-right half clockwise.
  f.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kRed, kRed, kRed);
  f.addTriangle({1, 0, 0}, {0, 1, 0}, {1, 1, 0}, kHalfGreen, kHalfGreen, kHalfGreen);
  ASSERT_TRUE(f.stem && bakeStemColors(*f.stem, f.image));
  ASSERT_EQ(f.image.size(), std::size_t(kBakeSize) * kBakeSize * 3);

  const std::uint8_t* bottomLeft = f.pixel(10, kBakeSize - 1 - 10);
  EXPECT_EQ(bottomLeft[0], 255);
  EXPECT_EQ(bottomLeft[1], 0);
  EXPECT_EQ(bottomLeft[2], 0);
  // Texture y = 0 is the bottom row: the top-left corner of the image lies outside the red half.
  const std::uint8_t* topRight = f.pixel(kBakeSize - 10, 10);
  EXPECT_EQ(topRight[0], 255);
  EXPECT_EQ(topRight[1], 255);
  EXPECT_EQ(topRight[2], 255);
}

TEST(ColorTextureBake, InterpolatesCornerColoursAndTruncatesToBytes) {
  BakeFixture f;
  f.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kHalfGreen, kHalfGreen, kHalfGreen);
  f.addTriangle({0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1});
  ASSERT_TRUE(bakeStemColors(*f.stem, f.image));
  EXPECT_EQ(f.pixel(100, kBakeSize - 1 - 100)[1], 127);
  // Along the second triangle's top row the blue rises from the black corner at (0, 1).
  const int top = 2;
  EXPECT_LT(f.pixel(1100, top)[2], f.pixel(1900, top)[2]);
  EXPECT_GT(f.pixel(1900, top)[2], 200);
}

TEST(ColorTextureBake, RefusesPartsItCannotUseWithoutTouchingMemoryOutsideThem) {
  struct Case {
    const char* what;
    void (*spoil)(BakeFixture&);
  } cases[] = {
      {"no source", [](BakeFixture& f) { f.stem->source.value.resize(0); }},
      {"no destination", [](BakeFixture& f) { f.stem->part.value.resize(0); }},
      {"no colour effect", [](BakeFixture& f) { f.dest->effectiveEffect = nullptr; }},
      {"fewer destination triangles", [](BakeFixture& f) { f.dest->triangles.resize(0); }},
      {"fewer destination vertices", [](BakeFixture& f) { f.dest->coord.value.resize(1); }},
      {"corner past the vertices",
       [](BakeFixture& f) { f.source->triangles.data[0].corners[1].vertex = 99; }},
      {"corner past the colours",
       [](BakeFixture& f) { f.dest->triangles.data[0].corners[2].effectIndex = -1; }},
  };
  for (const Case& c : cases) {
    BakeFixture f;
    f.addTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, kRed, kRed, kRed);
    c.spoil(f);
    EXPECT_FALSE(bakeStemColors(*f.stem, f.image)) << c.what;
    EXPECT_TRUE(f.image.empty()) << c.what;
  }
}

}  // namespace
