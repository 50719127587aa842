#include "builds/color_sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/node_classes.h"
#include "builds/box_rectangle_builds.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/sphere_torus_builds.h"
#include "core/node_type_registry.h"
#include "core/scene.h"
#include "model/color_effect.h"
#include "sceneio/read_node.h"
#include "tests/core/vector_checks.h"
#include "tests/model/model_fixture.h"

namespace {

constexpr Color3f kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1}, kWhite{1, 1, 1}, kBlack{0, 0, 0};

// A part whose vertex i lies at (0, y[i], 0) and carries colour entry i (white), one corner per vertex.
class SweepFixture : public ::testing::Test, public ModelFixture {
 protected:
  SweepFixture() {
    if (builtInTypeCount == 0) registerNodeTypes();
    model->effect.set(colours.get());
  }

  // The part's colours go to the model's effect, or to the part's own effect when one is given.
  Part& addColouredPart(const char* name, std::initializer_list<float> heights, ColorEffect* own = nullptr) {
    Part& part = addTop(name, 0);
    ColorEffect& effect = own ? *own : *colours;
    if (own) part.effect.set(own);
    const int first = effect.color.value.count;
    for (float y : heights) {
      const int v = part.coord.value.count;
      part.coord.value.append({0, y, 0});
      effect.color.value.append(kWhite);
      S_Triangle triangle;
      for (S_Corner& corner : triangle.corners) corner = {&part, v, first + v};
      part.triangles.append(triangle);
    }
    model->rebuildParts();
    return part;
  }

  Ptr<ColorSweep> sweepOver(Part& part, M_<Color3f> bandColours, M_<float> distances) {
    Ptr<ColorSweep> sweep = new ColorSweep();
    sweep->part.value.append(&part);
    sweep->color.value = bandColours;
    sweep->distance.value = distances;
    sweep->opacity.value = M_<float>{};
    sweep->update();
    return sweep;
  }

  Color3f colour(int i) { return colours->color.value[unsigned(i)]; }

  Ptr<ColorEffect> colours = new ColorEffect();
};

TEST_F(SweepFixture, StraightBandsBlendAndABoundaryVertexTakesTheLowerBandOnly) {
  Part& part = addColouredPart("p", {0.25f, 0.75f, 0.5f, 2, -0.1f});
  Ptr<ColorSweep> sweep = sweepOver(part, {kRed, kGreen, kBlue}, {0.5f, 0.5f});
  sweep->opacity.value = M_<float>{1, 0.5f, 1};
  model->translation.value = {0, 10, 0};  // the model's own transform is left out
  sweep->doBuild();
  expectNearColour(colour(0), {0.625f, 0.625f, 0.25f});  // red to green at a = 0.75 over white
  expectNearColour(colour(1), {0.25f, 0.625f, 0.625f});  // green to blue at a = 0.75 over white
  expectNearColour(colour(2), {0.5f, 1, 0.5f});          // green at a = 0.5, once
  expectNearColour(colour(3), kWhite);                   // outside every band
  expectNearColour(colour(4), kWhite);
  // The world matrices are the model's again.
  model->updateWorldMatrices(Matrix{});
  const Matrix expected = part.worldMatrix;
  sweep->doBuild();
  EXPECT_EQ(part.worldMatrix, expected);
}

TEST_F(SweepFixture, DrawnPointsOnABoundaryAreBlendedByBothBands) {
  Part& part = addColouredPart("p", {0, 0, 0, 0});
  Ptr<ColorSweep> sweep = sweepOver(part, {kRed, kGreen, kBlue}, {0.5f, 0.5f});
  sweep->opacity.value = M_<float>{1, 0.5f, 1};
  const M_<Vec3<float>> points{{9, 9, 9}, {0, 0.5f, 0}, {0, 0.25f, 0}};
  sweep->applyToPointColours(part, points, 1, 2);
  expectNearColour(colour(0), kWhite);
  expectNearColour(colour(1), kWhite);
  expectNearColour(colour(2), {0.25f, 1, 0.25f});  // green at a = 0.5, twice
  expectNearColour(colour(3), {0.625f, 0.625f, 0.25f});
}

TEST_F(SweepFixture, SphericalBandsMeasureFromTheLocationAndOpacityZeroKeepsColours) {
  Part& part = addColouredPart("p", {0.5f, 1.5f, 3});
  Ptr<ColorSweep> sweep = sweepOver(part, {kBlack, kWhite, kBlue}, {1, 1});
  sweep->spherical.set(true);
  sweep->location.set({0, 1, 0});
  sweep->opacity.value = M_<float>{1, 1, 0};
  sweep->doBuild();
  expectNearColour(colour(0), {0.5f, 0.5f, 0.5f});  // 0.5 from the location: half way black to white
  expectNearColour(colour(1), {0.5f, 0.5f, 0.5f});
  expectNearColour(colour(2), kWhite);  // 2 away: the second band, whose opacity ends at 0

  const M_<Vec3<float>> points{{0, 1.25f, 0}};
  colours->color.value[0u] = kWhite;
  sweep->applyToPointColours(part, points, 0, 0);
  expectNearColour(colour(0), {0.25f, 0.25f, 0.25f});
}

TEST_F(SweepFixture, AShortOpacityListIsRefilledAndAZeroWidthBandBlendsAtItsStart) {
  Part& part = addColouredPart("p", {0, 0.5f});
  Ptr<ColorSweep> sweep = sweepOver(part, {kRed, kGreen, kBlue, kBlack}, {0, 1, 1});
  sweep->opacity.value = M_<float>{0, 0};
  sweep->doBuild();
  EXPECT_EQ(sweep->opacity.value, (M_<float>{1, 1, 1, 1}));
  expectNearColour(colour(0), kRed);  // in the empty first band: its start colour, no NaN
  expectNearColour(colour(1), {0, 0.5f, 0.5f});
}

// The first part's effect is longer, then shorter, than the second's: neither marks the other's
// entries done, nor cuts the other's indices short.
TEST_F(SweepFixture, EachPartsColoursAreMarkedDoneInItsOwnEffect) {
  model->effect.set(Ptr<Node>());  // an effect of the model would win over the parts' own
  Ptr<ColorEffect> own = new ColorEffect();
  Part& three = addColouredPart("three", {0.5f, 0.5f, 0.5f}, colours.get());
  Part& one = addColouredPart("one", {0.5f}, own.get());
  ASSERT_EQ(three.effectiveEffect, colours.get());
  ASSERT_EQ(one.effectiveEffect, own.get());
  for (const bool longerFirst : {true, false}) {
    SCOPED_TRACE(longerFirst ? "longer first" : "shorter first");
    for (Color3f& entry : colours->color.value) entry = kWhite;
    own->color.value[0u] = kWhite;
    Ptr<ColorSweep> sweep = sweepOver(longerFirst ? three : one, {kRed, kRed}, {1});
    sweep->part.value.append(longerFirst ? &one : &three);
    sweep->doBuild();
    for (int i = 0; i < 3; ++i) expectNearColour(colour(i), kRed);
    expectNearColour(own->color.value[0u], kRed);
  }
}

TEST_F(SweepFixture, NothingIsBakedWithoutPartsColoursOrAColorEffect) {
  Part& part = addColouredPart("p", {0.5f});
  Ptr<ColorSweep> sweep = sweepOver(part, {}, {1});
  sweep->doBuild();
  expectNearColour(colour(0), kWhite);
  sweep->color.value = M_<Color3f>{kRed, kRed};
  sweep->part.value.resize(0);
  sweep->doBuild();
  expectNearColour(colour(0), kWhite);
  // Too few colours for the distances: a model error that names the sweep and the counts.
  sweep->part.value.append(&part);
  sweep->distance.value = M_<float>{1, 1};
  sweep->name = "bands";
  try {
    sweep->doBuild();
    ADD_FAILURE() << "no error";
  } catch (const ModelError& error) {
    EXPECT_STREQ(error.message.text(), "ColorSweep bands: color holds 2 colours, fewer than the 3 its distance list needs");
  }
}

TEST(ColorSweepFrame, OrientationAndLocationPlaceTheSweepFrame) {
  ColorSweep sweep;
  sweep.orientation.set({0, 0, 1, 1.5707964f});
  sweep.location.set({0, 1, 0});
  Vec3<float> local;
  Matrix::transformPoint(local, sweep.inverseSweepMatrix, 1, 1, 0);
  expectNear(local, {0, -1, 0});
  Vec3<float> back;
  Matrix::transformPoint(back, sweep.sweepMatrix, local.x, local.y, local.z);
  expectNear(back, {1, 1, 0});

  sweep.straight.value = false;
  sweep.spherical.value = false;
  sweep.update();
  EXPECT_TRUE(sweep.straight.value);
}

// ---------------------------------------------------------------------------
// Defaults through write and read

class ShapeBuildText : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  // A file of the current version: the defaults of older files do not apply.
  static Ptr<Node> writeAndRead(Node& node) {
    String text;
    node.writeVrml(text, 0);
    Ptr<Scene> scene = new Scene();
    scene->version.value = 3;
    ReadScope reading(scene);
    int pos = 0;
    return readNode(text, pos);
  }
};

TEST_F(ShapeBuildText, DefaultShapeBuildsKeepTheirValuesThroughWriteAndRead) {
  Ptr<Node> builds[] = {new SphereBuild(), new CylinderBuild(), new ConeBuild(),
                        new TorusBuild(),  new BoxBuild(),      new RectangleBuild()};
  for (Ptr<Node>& build : builds) {
    Ptr<Node> back = writeAndRead(*build);
    ASSERT_EQ(back->typeId(), build->typeId());
    String first, second;
    build->writeVrml(first, 0);
    back->writeVrml(second, 0);
    EXPECT_STREQ(first.text(), second.text());
  }
  const Ptr<Node> coneBack = writeAndRead(*builds[2]);
  auto* cone = dynamic_cast<ConeBuild*>(coneBack.get());
  ASSERT_NE(cone, nullptr);
  EXPECT_EQ(cone->bands.value, 7);
  EXPECT_EQ(cone->topBands.value, 1);
  EXPECT_EQ(cone->baseBands.value, 1);
  EXPECT_TRUE(cone->topCap.value);
  EXPECT_FLOAT_EQ(cone->baseRad.value, 0.25f);

  Ptr<Node> box = writeAndRead(*builds[4]);
  EXPECT_EQ(static_cast<BoxBuild*>(box.get())->scale.value, (Vec3<float>{0.25f, 0.25f, 0.25f}));
  Ptr<Node> sphere = writeAndRead(*builds[0]);
  EXPECT_TRUE(static_cast<SphereBuild*>(sphere.get())->yCentred.value);

  // A changed value is written and read back.
  auto* torus = static_cast<TorusBuild*>(builds[3].get());
  torus->holeRad.value = 0.3f;
  torus->mirror.value = true;
  Ptr<Node> torusBack = writeAndRead(*torus);
  EXPECT_FLOAT_EQ(static_cast<TorusBuild*>(torusBack.get())->holeRad.value, 0.3f);
  EXPECT_TRUE(static_cast<TorusBuild*>(torusBack.get())->mirror.value);
}

}  // namespace
