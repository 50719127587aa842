/*
 * Checks the builds that generate spheres, tori, boxes, rectangles, cylinders and cones as NURBS
 * patches and tessellate them into parts. Edits made with set() run a field's handler, which
 * regenerates patches, Stems and mirror twins at once, while writing to value skips the handler.
 * Tests therefore use value to arrange a state quietly and set() to trigger the behaviour under
 * test. Control nets and surface points can be read straight after an edit; in most tests the
 * part's mesh appears only once cycle() has run. Expected positions come from the exact geometry,
 * such as the distance from a sphere's centre.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "builds/box_rectangle_builds.h"
#include "builds/color_sweep.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/sphere_torus_builds.h"
#include "core/node_type_registry.h"
#include "effects/bezier_effects.h"
#include "model/stem.h"
#include "model/texture_mapper.h"
#include "model/transform_matrices.h"
#include "nurbs/nurbs_patch.h"
#include "tests/core/vector_checks.h"
#include "tests/model/model_fixture.h"
#include "tests/nodes/declared_defaults.h"

namespace {

float length(const Vec3<float>& p) {
  return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

// Every surface point of the patch on a grid finer than its control net (points between control rows
// and columns included) passes the check.
void forSurfaceGrid(NurbsPatch& patch, const std::function<void(const Vec3<float>&)>& check) {
  // Both ends are included, so this makes 25 * 33 = 825 checks and covers the seam and the first
  // and last rows.
  for (int j = 0; j <= 24; ++j)
    for (int i = 0; i <= 32; ++i) check(patch.pointAtUV(float(i) / 32, float(j) / 24));
}

// Combines the test base with a model whose builds can be edited through their handlers. A build
// changes its patches on an edit, but parts and mirror partners are linked by cycle().
class ShapeBuilds : public ::testing::Test, public ModelFixture {
 protected:
  ShapeBuilds() {
    // The registry outlives a single test while the fixture is constructed anew for each, so the
    // types are registered only when the table is still empty.
    if (builtInTypeCount == 0) registerNodeTypes();
  }

  // The build added to the model's list, its part set through the handler.
  template <class T>
  T& addBuild(Art* target, const char* name = "") {
    Ptr<T> build = new T();
    build->name = name;
    // The model's list keeps the build alive once the local pointer is gone, which is what makes
    // the returned reference usable. It also means the build is already in the model when the part
    // handler runs.
    model->build.value.append(build.get());
    if (target) build->part.set(target);
    return *build;
  }

  void cycle() {
    // Parts and mirror partners are brought up to date before the builds run, so a build works on
    // the current skeleton and its linked twin.
    model->rebuildParts();
    model->linkMirrorPartners();
    model->runBuildCycle();
  }
};

// ---------------------------------------------------------------------------
// Sphere

TEST_F(ShapeBuilds, TheSphereIsExactAndItsPolesAreSingleVertices) {
  Part& ball = addTop("ball", 0);
  SphereBuild& sphere = addBuild<SphereBuild>(&ball);
  cycle();

  NurbsPatch& patch = sphere.patch();
  EXPECT_EQ(patch.dim.value, (Vec2<float>{9, 7}));
  forSurfaceGrid(patch, [](const Vec3<float>& p) { EXPECT_NEAR(length(p), 0.25f, 2e-6f); });

  // 16 staves, 8 bands: a single vertex at each pole and 7 rings of 17 between.
  ASSERT_EQ(ball.coord.value.count, 2 + 7 * 17);
  expectNear(ball.coord.value[0u], {0, -0.25f, 0});
  expectNear(ball.coord.value[unsigned(ball.coord.value.count - 1)], {0, 0.25f, 0});
  for (const Vec3<float>& p : ball.coord.value) EXPECT_NEAR(length(p), 0.25f, 2e-6f);
  // The two bands at the poles have one triangle per stave, the 6 between them two: 32 + 192 =
  // 224.
  EXPECT_EQ(ball.triangles.count, 2 * 16 + 6 * 16 * 2);
}

TEST_F(ShapeBuilds, TheSpheresFieldsMoveItsPolesAndItsTessellationOnly) {
  Part& ball = addTop("ball", 0);
  SphereBuild& sphere = addBuild<SphereBuild>(&ball);
  // Uncentred, the sphere stands on y = 0, so its poles are at 0 and 0.5 and its centre at 0.25.
  sphere.yCentred.set(false);
  NurbsPatch& patch = sphere.patch();
  // The net has 9 columns and 7 rows, so the last row starts at 6 * 9 = 54. All nine points of a
  // pole row coincide.
  for (int k = 0; k < 9; ++k) {
    expectNear(patch.designPoint.value[unsigned(k)], {0, 0, 0});
    expectNear(patch.designPoint.value[unsigned(54 + k)], {0, 0.5f, 0});
  }
  forSurfaceGrid(patch, [](const Vec3<float>& p) {
    EXPECT_NEAR(length(p - Vec3<float>{0, 0.25f, 0}), 0.25f, 2e-6f);
  });

  // A copy of the net, to show that staves and bands reach the Stem and leave the control points
  // alone.
  const M_<Vec3<float>> net = patch.point.value;
  sphere.staves.set(5);
  sphere.bands.set(3);
  Stem& stem = *firstStem(patch);
  EXPECT_EQ(stem.staves.value, (M_<int>{5}));
  EXPECT_EQ(stem.bands.value, (M_<int>{3}));
  EXPECT_EQ(patch.point.value, net);

  // Scaled, turned and moved: the surface is the sphere of radius 0.5 about the translation.
  sphere.yCentred.set(true);
  sphere.scale.set({2, 2, 2});
  sphere.rotation.set({1, 0, 0, 0.7f});
  sphere.translation.set({1, 2, 3});
  forSurfaceGrid(patch, [](const Vec3<float>& p) {
    EXPECT_NEAR(length(p - Vec3<float>{1, 2, 3}), 0.5f, 4e-6f);
  });
}

TEST_F(ShapeBuilds, ASphereWithoutPartLeavesItsPatchAsItIs) {
  Ptr<SphereBuild> sphere = new SphereBuild();
  sphere->radius.set(1);
  // Neither the radius handler nor an explicit update generates a net while no part is set; the
  // patch stays at 0 by 0.
  sphere->update();
  EXPECT_EQ(sphere->patch().point.value.count, 0);
  EXPECT_EQ(sphere->patch().dim.value, (Vec2<float>{0, 0}));
}

TEST_F(ShapeBuilds, AnInsideOutSphereReversesItsRowsAndFlipsItsStem) {
  Part& ball = addTop("ball", 0);
  SphereBuild& sphere = addBuild<SphereBuild>(&ball);
  const M_<Vec3<float>> outward = sphere.patch().point.value;
  sphere.insideOut.set(true);
  EXPECT_TRUE(firstStem(sphere.patch())->insideOut.value);
  // The nine points of a row run backwards, so the first point now is what was the ninth, index 8.
  EXPECT_EQ(sphere.patch().point.value[0u], outward[8u]);
  sphere.insideOut.set(false);
  EXPECT_FALSE(firstStem(sphere.patch())->insideOut.value);
  // The comparison is exact: switching back must regenerate the same net, with no drift from the
  // round trip.
  EXPECT_EQ(sphere.patch().point.value, outward);
}

// ---------------------------------------------------------------------------
// Torus

TEST_F(ShapeBuilds, TheTorusSurfaceLiesAtTheTubeRadiusFromItsCentreCircle) {
  Part& ring = addTop("ring", 0);
  TorusBuild& torus = addBuild<TorusBuild>(&ring);
  cycle();
  NurbsPatch& patch = torus.patch();
  EXPECT_EQ(patch.dim.value, (Vec2<float>{13, 9}));
  // The patch starts on the inner side of the tube, at -z: centre circle radius 0.2 minus tube
  // radius 0.1.
  expectNear(patch.pointAtUV(0, 0), {0, 0.1f, -0.1f});
  EXPECT_FLOAT_EQ(patch.designPoint.value[0u].y, 0.1f);
  // Distance from the centre circle, which has radius 0.2 and lies at height 0.1. For (0, 0.1,
  // -0.1) the radial part is 0.1 - 0.2 = -0.1 and the height part 0, giving the tube radius 0.1.
  const auto tubeDistance = [](const Vec3<float>& p) {
    const float d = std::sqrt(p.x * p.x + p.z * p.z) - 0.2f;
    return std::sqrt(d * d + (p.y - 0.1f) * (p.y - 0.1f));
  };
  forSurfaceGrid(patch, [&](const Vec3<float>& p) { EXPECT_NEAR(tubeDistance(p), 0.1f, 2e-6f); });
  ASSERT_GT(ring.coord.value.count, 0);
  for (const Vec3<float>& p : ring.coord.value) EXPECT_NEAR(tubeDistance(p), 0.1f, 2e-6f);

  // The torus paints through the sweep its Stem holds, and sets the Stem's tessellation.
  Stem& stem = *firstStem(patch);
  auto* sweep = dynamic_cast<ColorSweep*>(stem.textureMapper.value[0u].get());
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(sweep->color.value.count, 2);
  EXPECT_EQ(stem.staves.value[0u], 32);
  EXPECT_EQ(stem.bands.value, (M_<int>{16}));
}

TEST_F(ShapeBuilds, GivenStemsReplaceTheTorussOwnAndOtherMappersGetASweepInFront) {
  Part& ring = addTop("ring", 0);
  TorusBuild& torus = addBuild<TorusBuild>(&ring);
  Ptr<Stem> given = new Stem();
  M_<Ptr<Node>> mappers;
  mappers.append(given.get());
  mappers.append(new TextureMapper());
  // A Stem among the mappers takes over the painting: the torus lets go of its own part, and the
  // patch holds just the given Stem. The plain mapper beside it adds no Stem.
  torus.textureMapper.set(mappers);
  EXPECT_EQ(torus.part.value.get(), nullptr);
  ASSERT_EQ(torus.patch().stem.value.count, 1);
  EXPECT_EQ(torus.patch().stem.value[0u].get(), given.get());
}

TEST_F(ShapeBuilds, ATorusStemWhoseFirstMapperIsNoSweepGetsOneInFront) {
  Part& ring = addTop("ring", 0);
  TorusBuild& torus = addBuild<TorusBuild>(&ring);
  Stem& stem = *firstStem(torus.patch());
  Ptr<TextureMapper> mapper = new TextureMapper();
  // Pushes the torus's own sweep to second place, so the Stem no longer starts with one when the
  // colour is edited.
  stem.textureMapper.value.insert(0, mapper.get());
  torus.color.set({1, 0, 0});
  // The colour handler looks only at the first mapper. It puts a sweep in front, which moves the
  // inserted mapper to index 1 and makes three entries in all.
  ASSERT_EQ(stem.textureMapper.value.count, 3);
  auto* sweep = dynamic_cast<ColorSweep*>(stem.textureMapper.value[0u].get());
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(sweep->color.value[0u], (Color3f{1, 0, 0}));
  EXPECT_EQ(stem.textureMapper.value[1u].get(), mapper.get());
}

// ---------------------------------------------------------------------------
// Box and rectangle

// The fixed coordinate of each face: (axis, value) with axis 0 for x, 1 for y, 2 for z.
struct FacePlane {
  int axis;
  float value;
};

float coordinate(const Vec3<float>& p, int axis) {
  return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// The planes are given in patchList order: +z, -x, +x, -z, bottom, top. A failed ASSERT leaves
// only this helper, so the calling test goes on.
void expectFaces(BoxBuild& box, const FacePlane (&planes)[6]) {
  for (int i = 0; i < 6; ++i) {
    NurbsPatch& face = *box.patchList[unsigned(i)];
    ASSERT_EQ(face.point.value.count, 9);
    for (const Vec3<float>& p : face.point.value)
      EXPECT_NEAR(coordinate(p, planes[i].axis), planes[i].value, 1e-6f) << "face " << i;
  }
}

TEST_F(ShapeBuilds, BoxFacesLieAtTheCentredOrUncentredPlanes) {
  Part& body = addTop("body", 0);
  BoxBuild& box = addBuild<BoxBuild>(&body);
  // The default box is 0.5 wide, centred in x and z, and stands on y = 0.
  expectFaces(box, {{2, 0.25f}, {0, -0.25f}, {0, 0.25f}, {2, -0.25f}, {1, 0}, {1, 0.5f}});
  box.xCentred.set(false);
  box.zCentred.set(false);
  expectFaces(box, {{2, 0.5f}, {0, 0}, {0, 0.5f}, {2, 0}, {1, 0}, {1, 0.5f}});
  box.yCentred.set(true);
  expectFaces(box, {{2, 0.5f}, {0, 0}, {0, 0.5f}, {2, 0}, {1, -0.25f}, {1, 0.25f}});

  // Tessellated: every vertex on the surface of the box.
  cycle();
  ASSERT_GT(body.coord.value.count, 0);
  for (const Vec3<float>& p : body.coord.value) {
    // Distance to the nearest of the six face planes. The planes are those left by the edits
    // above: x and z from 0 to 0.5, y from -0.25 to 0.25.
    const float onFace = std::min({std::fabs(p.x), std::fabs(p.x - 0.5f), std::fabs(p.z),
                                   std::fabs(p.z - 0.5f), std::fabs(p.y + 0.25f), std::fabs(p.y - 0.25f)});
    EXPECT_NEAR(onFace, 0, 1e-6f);
  }
}

TEST_F(ShapeBuilds, AMirroredBoxIsXCentredAndWithoutTwinMirrorsItsMinusXFace) {
  Part& body = addTop("body", 0);
  BoxBuild& box = addBuild<BoxBuild>(&body);
  box.xCentred.set(false);
  box.translation.set({0.1f, 0.2f, 0.3f});
  // Switching mirror on forces xCentred back on, although it was switched off just before.
  box.mirror.set(true);
  EXPECT_TRUE(box.xCentred.value);
  NurbsPatch& minusX = *box.patchList[1u];
  NurbsPatch& plusX = *box.patchList[2u];
  for (int i = 0; i < 9; ++i) {
    const Vec3<float> p = minusX.point.value[unsigned(i)];
    // The +x face is the -x face reflected through x = 0, point by point in the same order, even
    // with a translation of 0.1 in x.
    EXPECT_EQ(plusX.point.value[unsigned(i)], (Vec3<float>{-p.x, p.y, p.z}));
  }
  EXPECT_EQ(plusX.mirrorPartner, &minusX);
  EXPECT_EQ(minusX.mirrorPartner, &plusX);
  // Reflecting points without reordering them turns the face's winding round, so the mirrored
  // patch and its Stem are marked inside out to face outwards again.
  EXPECT_TRUE(plusX.insideOut.value);
  EXPECT_TRUE(firstStem(plusX)->insideOut.value);

  // Switching mirror off has to undo the partner link and both inside-out flags, or the +x face
  // would stay flipped.
  box.mirror.set(false);
  EXPECT_EQ(plusX.mirrorPartner, nullptr);
  EXPECT_FALSE(plusX.insideOut.value);
  EXPECT_FALSE(firstStem(plusX)->insideOut.value);
}

TEST_F(ShapeBuilds, RectangleCornersFollowTheCentredAndNegSideFlags) {
  Part& sheet = addTop("sheet", 0);
  RectangleBuild& rectangle = addBuild<RectangleBuild>(&sheet);
  NurbsPatch& patch = rectangle.patch();
  // The net is 3 by 3, row by row from the bottom: indices 0 and 2 are the lower corners, 4 the
  // middle, 6 and 8 the upper corners.
  expectNear(patch.point.value[0u], {-0.5f, 0, 0});
  expectNear(patch.point.value[2u], {0.5f, 0, 0});
  expectNear(patch.point.value[4u], {0, 0.5f, 0});
  expectNear(patch.point.value[6u], {-0.5f, 1, 0});
  expectNear(patch.point.value[8u], {0.5f, 1, 0});

  struct Case {
    bool xCentred, yCentred, xNegSide, yNegSide;
    Vec3<float> first, last;
  };
  const Case cases[] = {
      {false, false, false, false, {0, 0, 0}, {1, 1, 0}},
      {true, true, false, false, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
      {true, false, true, false, {-1, 0, 0}, {0, 1, 0}},  // NegSide wins over Centred
      {false, true, false, true, {0, -1, 0}, {1, 0, 0}},
  };
  // The cases share one rectangle, so all four flags are set each time and nothing carries over
  // from the case before.
  for (const Case& c : cases) {
    rectangle.xCentred.set(c.xCentred);
    rectangle.yCentred.set(c.yCentred);
    rectangle.xNegSide.set(c.xNegSide);
    rectangle.yNegSide.set(c.yNegSide);
    expectNear(patch.point.value[0u], c.first);
    expectNear(patch.point.value[8u], c.last);
  }

  // Collapsed rows: the bottom row at the left corner, the top row at x = 0.
  rectangle.xNegSide.set(false);
  rectangle.yNegSide.set(false);
  rectangle.yCentred.set(false);
  rectangle.xCentred.set(false);
  rectangle.beginSP.set(true);
  rectangle.endSP.set(true);
  for (int k = 0; k < 3; ++k) {
    expectNear(patch.point.value[unsigned(k)], {0, 0, 0});
    expectNear(patch.point.value[unsigned(6 + k)], {0, 1, 0});
  }
  // Only the end rows collapse; the middle row keeps its width, with its centre at half of 1 by 1.
  expectNear(patch.point.value[4u], {0.5f, 0.5f, 0});
  EXPECT_TRUE(patch.beginSP.value);
  EXPECT_TRUE(patch.endSP.value);
}

// ---------------------------------------------------------------------------
// The build cycle

TEST_F(ShapeBuilds, AModelOfShapeBuildsRebuildsOntoItsSurfaces) {
  Part& ball = addTop("ball", 0);
  Part& ring = addTop("ring", 0);
  Part& sheet = addTop("sheet", 0);
  Part& body = addTop("body", 0);
  addBuild<SphereBuild>(&ball).translation.set({2, 0, 0});
  addBuild<TorusBuild>(&ring);
  RectangleBuild& rectangle = addBuild<RectangleBuild>(&sheet);
  rectangle.rotation.set({1, 0, 0, 1.5707964f});
  addBuild<BoxBuild>(&body);
  cycle();
  // One patch each for sphere, torus and rectangle, and six for the box.
  ASSERT_EQ(model->patches.count, 1 + 1 + 1 + 6);
  for (const Vec3<float>& p : ball.coord.value) EXPECT_NEAR(length(p - Vec3<float>{2, 0, 0}), 0.25f, 2e-6f);
  // A grid of 4 staves by 4 bands has 5 * 5 vertices.
  EXPECT_EQ(sheet.coord.value.count, 5 * 5);
  for (const Vec3<float>& p : sheet.coord.value) EXPECT_NEAR(p.y, 0, 1e-6f);  // turned into the xz plane
  EXPECT_GT(ring.triangles.count, 0);
  // Six faces of 16 * 16 cells with two triangles per cell: 3072.
  EXPECT_EQ(body.triangles.count, 6 * 16 * 16 * 2);

  // A second cycle gives the same mesh.
  const M_<Vec3<float>> first = ball.coord.value;
  // Running the build step alone must replace the mesh, not add to it or apply the translation a
  // second time, hence the exact comparison.
  model->runBuildCycle();
  EXPECT_EQ(ball.coord.value, first);
}

TEST_F(ShapeBuilds, WithDescendantsTheChildPartsMoveByTheBuildMatrix) {
  Part& ball = addTop("ball", 0);
  Part& child = addChild(ball, "child", 0);
  Ptr<ImmediatePart> kept = new ImmediatePart();
  kept->coord.value = M_<Vec3<float>>{{5, 0, 0}};
  child.part.value.append(kept.get());
  addBuild<RectangleBuild>(&child);  // built first, then moved with the sphere
  SphereBuild& sphere = addBuild<SphereBuild>(&ball);
  sphere.translation.set({0, 1, 0});
  sphere.scale.set({2, 2, 2});
  sphere.descendants.set(true);
  cycle();
  ASSERT_EQ(child.coord.value.count, 25);
  // The sheet's corner (-0.5, 0, 0) is doubled to (-1, 0, 0) and raised by 1. The opposite corner
  // (0.5, 1, 0) becomes (1, 2, 0) and then (1, 3, 0).
  expectNear(child.coord.value[0u], {-1, 1, 0});
  expectNear(child.coord.value[24u], {1, 3, 0});
  expectNear(kept->coord.value[0u], {5, 0, 0});  // an ImmediatePart keeps its stored mesh
  for (const Vec3<float>& p : ball.coord.value) EXPECT_NEAR(length(p - Vec3<float>{0, 1, 0}), 0.5f, 4e-6f);
}

// ---------------------------------------------------------------------------
// Mirror twins

TEST_F(ShapeBuilds, TwinsFollowEditsMirroredAndUnpairTogether) {
  Part& left = addTop("left", 0);
  Part& right = addTop("right", 0);
  SphereBuild& lBall = addBuild<SphereBuild>(&left, "lBall");
  SphereBuild& rBall = addBuild<SphereBuild>(&right, "rBall");
  // Written to value, so no handler runs yet; the two builds become partners in the cycle below.
  lBall.mirror.value = true;
  rBall.mirror.value = true;
  cycle();
  ASSERT_EQ(lBall.mirrorPartner(), &rBall);

  lBall.translation.set({0.2f, 0.1f, 0});
  // Mirroring across x = 0 negates the x of a translation. For a rotation it turns the axis (0, 1,
  // 0) into (0, -1, 0) at the same angle, and a scale passes unchanged.
  EXPECT_EQ(rBall.translation.value, (Vec3<float>{-0.2f, 0.1f, 0}));
  lBall.rotation.set({0, 1, 0, 0.5f});
  EXPECT_EQ(rBall.rotation.value, (Rotation{0, -1, 0, 0.5f}));
  lBall.scale.set({1, 2, 3});
  EXPECT_EQ(rBall.scale.value, (Vec3<float>{1, 2, 3}));
  // Edits travel in both directions: here the right twin leads and the left one, with its Stem,
  // follows.
  rBall.radius.set(0.5f);
  EXPECT_EQ(lBall.radius.value, 0.5f);
  rBall.staves.set(6);
  EXPECT_EQ(lBall.staves.value, 6);
  EXPECT_EQ(firstStem(lBall.patch())->staves.value, (M_<int>{6}));
  // The twin was regenerated: its net is the mirror image.
  const Vec3<float> a = lBall.patch().designPoint.value[10u];
  const Vec3<float> b = rBall.patch().designPoint.value[10u];
  EXPECT_NEAR(a.y, b.y, 1e-6f);

  rBall.mirror.set(false);
  EXPECT_FALSE(lBall.mirror.value);
  EXPECT_EQ(lBall.mirrorPartner(), nullptr);
  EXPECT_EQ(rBall.mirrorPartner(), nullptr);
  lBall.translation.set({0.7f, 0, 0});
  // Once unpaired, the right sphere keeps the last position it was given while they were twins.
  EXPECT_EQ(rBall.translation.value, (Vec3<float>{-0.2f, 0.1f, 0}));
}

// ---------------------------------------------------------------------------
// Cylinder and cone

TEST_F(ShapeBuilds, CylinderCapHeightsSwitchTheirBandCounts) {
  CylinderBuild cylinder;
  struct Case {
    float from, to;
    int bandsBefore, bandsAfter;
  };
  // A cap of height 0 is flat and needs 1 band, a rounded one gets 4. The switch happens only when
  // the height crosses 0 and the count is the usual one for the old shape: a count of 6 is kept,
  // and so is 2 when the height goes from 0.1 to 0.2.
  const Case cases[] = {{0, 0.1f, 1, 4}, {0.1f, 0, 4, 1}, {0, 0.1f, 6, 6}, {0.1f, 0.2f, 2, 2}};
  for (const Case& c : cases) {
    // The starting height and band count go in through value, so that only the set() below
    // triggers the switch.
    cylinder.topHeight.value = c.from;
    cylinder.topBands.value = c.bandsBefore;
    cylinder.topHeight.set(c.to);
    EXPECT_EQ(cylinder.topBands.value, c.bandsAfter) << c.from << " to " << c.to;
    EXPECT_EQ(cylinder.topHeight.value, c.to);
    cylinder.baseHeight.value = c.from;
    cylinder.baseBands.value = c.bandsBefore;
    cylinder.baseHeight.set(c.to);
    EXPECT_EQ(cylinder.baseBands.value, c.bandsAfter);
  }
}

TEST_F(ShapeBuilds, TextureMappersGoToThePatchesAndTheLastServesTheRest) {
  Part& can = addTop("can", 0);
  CylinderBuild& cylinder = addBuild<CylinderBuild>(&can);
  Ptr<TextureMapper> first = new TextureMapper();
  Ptr<TextureMapper> second = new TextureMapper();
  M_<Ptr<Node>> mappers;
  mappers.append(first.get());
  mappers.append(second.get());
  cylinder.textureMapper.set(mappers);
  // Mappers are handed out in the order base, side, top. With two mappers the base gets the first,
  // the side the second, and the top reuses the second.
  EXPECT_EQ(firstStem(*cylinder.basePatch)->textureMapper.value[0u].get(), first.get());
  EXPECT_EQ(firstStem(*cylinder.sidePatch)->textureMapper.value[0u].get(), second.get());
  EXPECT_EQ(firstStem(*cylinder.topPatch)->textureMapper.value[0u].get(), second.get());
  EXPECT_EQ(firstStem(*cylinder.topPatch)->part.value[0u].get(), &can);

  // Without mappers every Stem paints the build's colour through its sweep.
  cylinder.textureMapper.set(M_<Ptr<Node>>{});
  cylinder.color.set({0, 0, 1});
  auto* sweep = dynamic_cast<ColorSweep*>(firstStem(*cylinder.sidePatch)->textureMapper.value[0u].get());
  // The Stem refers to the build's own sweep, so a colour edit changes that one object. Both of
  // its colours are the same blue, which makes the sweep a plain colour.
  ASSERT_EQ(sweep, cylinder.colorSweep.get());
  EXPECT_EQ(sweep->color.value, (M_<Color3f>{{0, 0, 1}, {0, 0, 1}}));
  EXPECT_TRUE(sweep->straight.value);
  EXPECT_EQ(sweep->distance.value, (M_<float>{1}));
}

TEST_F(ShapeBuilds, TheConesPatchListHoldsTheCapsInUse) {
  Part& tip = addTop("tip", 0);
  ConeBuild& cone = addBuild<ConeBuild>(&tip);
  EXPECT_EQ(cone.patchCount(), 2);  // base cap and side: the top has no radius
  EXPECT_EQ(cone.primaryPatch(), cone.basePatch.get());
  model->linkMirrorPartners();
  cone.topRad.set(0.1f);
  EXPECT_EQ(cone.patchCount(), 3);
  // The radius handler has already put the new cap into the model's patch list; no cycle is
  // needed.
  ASSERT_EQ(model->patches.count, 3);
  EXPECT_EQ(model->patches[2u], cone.topPatch.get());
  cone.baseCap.set(false);
  EXPECT_EQ(cone.patchCount(), 2);
  // With the base cap gone the side moves to the front and becomes the primary patch.
  EXPECT_EQ(cone.primaryPatch(), cone.sidePatch.get());
  EXPECT_EQ(model->patches[0u], cone.sidePatch.get());
  cone.topRad.set(0);
  // topCap is still on, but a top of radius 0 has no area to cover, so just the side remains.
  EXPECT_EQ(cone.patchCount(), 1);
  EXPECT_EQ(cone.isCageShown(), cone.sidePatch->cage.value);

  // A cone without a part builds nothing; an empty patch list is thrown by the cap handlers.
  cone.part.set(nullptr);
  cone.doBuild();
  EXPECT_EQ(tip.coord.value.count, 0);
  cone.patchList.resize(0);
  // What is thrown is a pointer to the list type, so a handler has to catch M_<Ptr<NurbsPatch>>*
  // and not a reference.
  EXPECT_THROW(cone.topCap.set(false), M_<Ptr<NurbsPatch>>*);
}

// How many of the part's triangles have a corner on a vertex the patch generated, and the farthest
// such vertex from the y axis.
struct PatchMesh {
  int triangles = 0;
  float widest = 0;
};

// Corners are looked up in the part that owns them. A triangle counts once, however many of its
// corners come from the patch, and the radius is taken only from matching corners.
PatchMesh meshOf(const Art& part, const NurbsPatch* patch) {
  PatchMesh mesh;
  for (const S_Triangle& triangle : part.triangles) {
    bool fromPatch = false;
    for (const S_Corner& corner : triangle.corners) {
      const Art& owner = *corner.owner;
      // A vertex past the end of vertexPatches has no patch recorded, so the bounds test must come
      // before the lookup.
      if (corner.vertex >= owner.vertexPatches.count || owner.vertexPatches[unsigned(corner.vertex)] != patch)
        continue;
      fromPatch = true;
      const Vec3<float>& p = owner.coord.value[unsigned(corner.vertex)];
      mesh.widest = std::max(mesh.widest, std::sqrt(p.x * p.x + p.z * p.z));
    }
    mesh.triangles += fromPatch;
  }
  return mesh;
}

// In a model that keeps its meshes: a cap switched off or to no radius loses its triangles, one
// switched on is meshed, and a radius edit meshes the side again.
TEST_F(ShapeBuilds, ConeCapAndRadiusEditsMeshTheConeAgain) {
  Part& tip = addTop("tip", 0);
  ConeBuild& cone = addBuild<ConeBuild>(&tip);
  // Set quietly and followed by update(), so the cone has its top cap before the model starts
  // keeping meshes.
  cone.topRad.value = 0.1f;
  cone.update();
  model->rebuildParts();
  model->linkMirrorPartners();
  model->bnspe.set(true);  // meshes every patch from its Stem
  const NurbsPatch* top = cone.topPatch.get();
  const NurbsPatch* side = cone.sidePatch.get();
  ASSERT_GT(meshOf(tip, top).triangles, 0);

  // From here on no cycle runs: the edits themselves must remove or rebuild the triangles.
  cone.topCap.set(false);
  EXPECT_EQ(meshOf(tip, top).triangles, 0);
  EXPECT_GT(meshOf(tip, side).triangles, 0);
  EXPECT_EQ(cone.patchCount(), 2);

  cone.topCap.set(true);
  EXPECT_EQ(cone.patchCount(), 3);
  const int capTriangles = meshOf(tip, top).triangles;
  EXPECT_GT(capTriangles, 0) << "the cap switched on is meshed";

  cone.baseRad.set(0.2f);
  EXPECT_EQ(meshOf(tip, top).triangles, capTriangles) << "a radius that stays above 0 keeps the cap";
  // The base at 0.2 is wider than the top at 0.1, so the widest vertex of the side shows the new
  // base radius.
  EXPECT_NEAR(meshOf(tip, side).widest, 0.2f, 1e-4f) << "the side is meshed at its new radius";

  cone.topRad.set(0);
  EXPECT_EQ(meshOf(tip, top).triangles, 0);
  EXPECT_GT(meshOf(tip, side).triangles, 0);
  EXPECT_EQ(cone.patchCount(), 2);
  EXPECT_EQ(model->patches.count, 2);
}

// The (radius, height) of each control row of a revolved patch, read from its first column.
M_<Vec2<float>> rowRings(NurbsPatch& patch) {
  M_<Vec2<float>> rings;
  const int columns = int(patch.dim.value.x);
  for (int j = 0; j < int(patch.dim.value.y); ++j) {
    const Vec3<float>& p = patch.designPoint.value[unsigned(j * columns)];
    rings.append({-p.z, p.y});
  }
  return rings;
}

void expectRings(NurbsPatch& patch, std::initializer_list<Vec2<float>> expected) {
  const M_<Vec2<float>> rings = rowRings(patch);
  // The counts must agree before the loop indexes the rows; on a mismatch only this helper
  // returns.
  ASSERT_EQ(rings.count, int(expected.size()));
  int j = 0;
  for (const Vec2<float>& e : expected) {
    EXPECT_NEAR(rings[unsigned(j)].x, e.x, 1e-5f) << "row " << j;
    EXPECT_NEAR(rings[unsigned(j)].y, e.y, 1e-5f) << "row " << j;
    ++j;
  }
}

TEST_F(ShapeBuilds, CylinderRowsFollowTheCapHeightsAndCentring) {
  Part& can = addTop("can", 0);
  CylinderBuild& cylinder = addBuild<CylinderBuild>(&can);
  cycle();
  EXPECT_EQ(cylinder.sidePatch->dim.value, (Vec2<float>{9, 3}));
  // The rows run from bottom to top. The base cap runs from the axis out to the rim and the top
  // cap from the rim in to the axis, so the three patches follow one outline.
  expectRings(*cylinder.sidePatch, {{0.25f, 0}, {0.25f, 0.25f}, {0.25f, 0.5f}});
  expectRings(*cylinder.basePatch, {{0, 0}, {0.125f, 0}, {0.25f, 0}});
  expectRings(*cylinder.topPatch, {{0.25f, 0.5f}, {0.125f, 0.5f}, {0, 0.5f}});
  forSurfaceGrid(*cylinder.sidePatch,
                 [](const Vec3<float>& p) { EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 0.25f, 2e-6f); });
  EXPECT_GT(can.triangles.count, 0) << "the side is tessellated in the cycle";
  EXPECT_EQ(firstStem(*cylinder.sidePatch)->bands.value, (M_<int>{4}));

  cylinder.baseHeight.set(0.1f);  // the rounded base cap bulges down to 0
  EXPECT_NEAR(rowRings(*cylinder.sidePatch)[0u].y, 0.1f, 1e-6f);
  // The middle row at full radius and height 0 is the corner of the control outline, which rounds
  // the cap from the axis up to the side at 0.1.
  expectRings(*cylinder.basePatch, {{0, 0}, {0.25f, 0}, {0.25f, 0.1f}});
  cylinder.yCentred.set(true);
  expectRings(*cylinder.sidePatch, {{0.25f, -0.25f}, {0.25f, 0}, {0.25f, 0.25f}});
  // Centring applies to the side alone: it starts at -0.25, and the base cap hangs 0.1 below it.
  EXPECT_NEAR(rowRings(*cylinder.basePatch)[0u].y, -0.35f, 1e-6f);

  cylinder.topCap.set(false);  // a cap switched off keeps its last net and stays listed
  const M_<Vec3<float>> lastTop = cylinder.topPatch->designPoint.value;
  cylinder.height.set(2);
  EXPECT_EQ(cylinder.topPatch->designPoint.value, lastTop);
  // Unlike the cone, the cylinder still counts a cap that is switched off.
  EXPECT_EQ(cylinder.patchCount(), 3);
}

TEST_F(ShapeBuilds, ConeRowsCrowdTowardsTheNarrowEnd) {
  Part& tip = addTop("tip", 0);
  ConeBuild& cone = addBuild<ConeBuild>(&tip);
  cycle();
  EXPECT_EQ(cone.sidePatch->dim.value, (Vec2<float>{9, 5}));
  // Rows at profile parameters 0, 1/4, 3/4 and 1; the patch's update ties the middle row, a joint of
  // its quadratic spline, to the midpoint of its neighbours.
  const M_<Vec2<float>> rings = rowRings(*cone.sidePatch);
  // At parameter t the height is 0.5 * (1 - (1 - t)^2): 1/4 gives 0.5 * 0.4375 = 0.21875 and 3/4
  // gives 0.46875. The middle row is their mean, 0.34375.
  const float heights[] = {0, 0.21875f, (0.21875f + 0.46875f) / 2, 0.46875f, 0.5f};
  for (int j = 0; j < 5; ++j) {
    EXPECT_NEAR(rings[unsigned(j)].y, heights[j], 1e-4f) << j;
    // The radius shrinks in step with the height, which keeps the side straight: at 0.21875 it is
    // 0.25 * 0.5625 = 0.140625.
    EXPECT_NEAR(rings[unsigned(j)].x, 0.25f * (1 - heights[j] / 0.5f), 1e-4f) << j;
  }
  // The side ends in a single point at the tip, so only the end row is marked as collapsed.
  EXPECT_TRUE(firstStem(*cone.sidePatch)->endSP.value);
  EXPECT_FALSE(firstStem(*cone.sidePatch)->beginSP.value);
  expectRings(*cone.basePatch, {{0, 0}, {0.125f, 0}, {0.25f, 0}});
  EXPECT_GT(tip.triangles.count, 0);

  // Both radii are written without their handlers; the yCentred edit then regenerates the cone
  // once with all three changes.
  cone.topRad.value = 0.2f;
  cone.baseRad.value = 0.2f;
  cone.yCentred.set(true);
  // With equal radii the rows no longer crowd: they are 0.125 apart.
  expectRings(*cone.sidePatch, {{0.2f, -0.25f}, {0.2f, -0.125f}, {0.2f, 0}, {0.2f, 0.125f}, {0.2f, 0.25f}});
  EXPECT_EQ(sharedProfileLathe().point.value[1u], (Vec2<float>{0.2f, 0.25f}));
  expectRings(*cone.topPatch, {{0.2f, 0.25f}, {0.1f, 0.25f}, {0, 0.25f}});
}

TEST_F(ShapeBuilds, EveryShapeBuildStartsWithItsDeclaredDefaults) {
  expectDeclaredDefaults<SphereBuild>();
  expectDeclaredDefaults<CylinderBuild>();
  expectDeclaredDefaults<ConeBuild>();
  expectDeclaredDefaults<TorusBuild>();
  expectDeclaredDefaults<BoxBuild>();
  expectDeclaredDefaults<RectangleBuild>();
}

// ---------------------------------------------------------------------------
// The Build interface

TEST_F(ShapeBuilds, BuildOverridesAnswerForTheirPatches) {
  Part& target = addTop("target", 0);
  SphereBuild& sphere = addBuild<SphereBuild>(&target);
  BoxBuild& box = addBuild<BoxBuild>(&target);
  CylinderBuild& cylinder = addBuild<CylinderBuild>(&target);
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 1 + 6 + 3);
  // Patches follow the order of the builds: the sphere at 0, the box at 1 to 6, and the cylinder's
  // base, side and top at 7 to 9.
  EXPECT_EQ(model->patches[1u], box.primaryPatch());
  EXPECT_EQ(model->patches[8u], cylinder.sidePatch.get());
  EXPECT_EQ(sphere.patchCount(), 1);
  EXPECT_EQ(box.patchCount(), 6);
  EXPECT_EQ(cylinder.primaryPatch(), cylinder.basePatch.get());

  box.setCageShown(false);
  for (const Ptr<NurbsPatch>& face : box.patchList) EXPECT_FALSE(face->cage.value);
  EXPECT_FALSE(box.isCageShown());
  // The box passes the switch to all six faces, but the cylinder changes its side and leaves the
  // base cap's cage as it was.
  cylinder.setCageShown(false);
  EXPECT_FALSE(cylinder.sidePatch->cage.value);
  EXPECT_TRUE(cylinder.basePatch->cage.value);

  M_<Art*> related;
  // A sphere answers only for the part it is set to, and adds nothing to the related list in
  // either case.
  EXPECT_TRUE(sphere.usesPart(&target, related));
  EXPECT_FALSE(sphere.usesPart(&addTop("other", 0), related));
  EXPECT_EQ(related.count, 0);
  sphere.translation.value = {1, 2, 3};
  sphere.saveTransform();
  EXPECT_EQ(sphere.savedTranslation, (Vec3<float>{1, 2, 3}));
  int group = 0;
  // A sphere refuses this call by throwing a pointer of its own type, so the catch type must be
  // SphereBuild*.
  EXPECT_THROW(sphere.fieldInt(group), SphereBuild*);

  box.setMirror(true);
  EXPECT_TRUE(box.mirror.value);
}

}  // namespace
