/*
 * Checks the build that revolves a 2D profile about the y axis into a NURBS patch and tessellates
 * that patch into a part. Most cases write a lathe's field values directly, call update() and read
 * the patch it fills; those that need a mesh give the lathe a part and run a build cycle. A
 * profile point is held twice, as a design position and as that position times its weight, and
 * panel edits, drags and deletions must keep the two, the weights and the knots in step. Patch
 * rows follow the profile, so with the default nine columns row j starts at index 9 * j.
 */
#include "builds/nurbs_lathe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "builds/color_sweep.h"
#include "builds/ring_build.h"
#include "model/stem.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "tests/builds/build_model_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

// Distance from the y axis, the axis of revolution; the height plays no part.
float radius(const Vec3<float>& p) {
  return std::sqrt(p.x * p.x + p.z * p.z);
}

class NurbsLathes : public BuildModelFixture {
 protected:
  NurbsLathe& addLathe(Art* target) {
    NurbsLathe& lathe = addBuild<NurbsLathe>("vase");
    if (target) lathe.part.set(target);
    return lathe;
  }
};

TEST_F(NurbsLathes, TheFirstUpdateTurnsTheProfileIntoArcsAndRevolvesIt) {
  Part& vase = addTop("vase", 0);
  NurbsLathe& lathe = addLathe(&vase);

  // Points 2, 4, 6 and 8 are the inserted junctions, so the default profile brought seven points.
  // Eleven points make (11 - 1) / 2 = 5 arcs.
  ASSERT_EQ(lathe.point.value.count, 11);
  EXPECT_EQ(lathe.point.value[0u].x, 0);   // beginSP
  EXPECT_EQ(lathe.point.value[10u].x, 0);  // endSP
  EXPECT_EQ(lathe.point.value[1u], (Vec2<float>{0.41f, 0}));
  M_<float> expectedKnots;
  makeQuadraticBezierSplineKnots(expectedKnots, 11);
  EXPECT_EQ(lathe.knot.value, expectedKnots);
  // Each inserted junction lies midway between its neighbours.
  for (int j = 2; j < 10; j += 2) {
    const Vec2<float>& a = lathe.designPoint.value[unsigned(j - 1)];
    const Vec2<float>& b = lathe.designPoint.value[unsigned(j + 1)];
    EXPECT_NEAR(lathe.designPoint.value[unsigned(j)].x, (a.x + b.x) / 2, 1e-6f);
    EXPECT_NEAR(lathe.designPoint.value[unsigned(j)].y, (a.y + b.y) / 2, 1e-6f);
  }

  NurbsPatch& patch = lathe.patch();
  EXPECT_EQ(patch.dim.value, (Vec2<float>{9, 11}));
  EXPECT_EQ(patch.designPoint.value.count, 99);
  expectNear(patch.designPoint.value[9u], {0, 0, -0.41f});  // row 1 starts on the -z side
  // Every circle of constant v is a circle about the y axis.
  for (int j = 0; j <= 20; ++j) {
    const float v = float(j) / 20;
    // Each sample is compared with the point at u = 0 of the same v, so the check needs no known
    // profile radius and also holds at the closed ends, where the radius is 0.
    const Vec3<float> start = patch.pointAtUV(0, v);
    for (int i = 1; i <= 16; ++i) {
      const Vec3<float> p = patch.pointAtUV(float(i) / 16, v);
      EXPECT_NEAR(p.y, start.y, 1e-5f);
      EXPECT_NEAR(radius(p), radius(start), 1e-5f);
    }
  }
  // With no texture mapper the Stem is painted by the lathe's own sweep in the lathe's colour.
  Stem& stem = lathe.stem();
  ASSERT_EQ(stem.textureMapper.value.count, 1);
  auto* sweep = dynamic_cast<ColorSweep*>(stem.textureMapper.value[0u].get());
  ASSERT_NE(sweep, nullptr);
  EXPECT_EQ(sweep->color.value, (M_<Color3f>{Color3f{1, 1, 1}, Color3f{1, 1, 1}}));
  EXPECT_TRUE(sweep->straight.value);
}

TEST_F(NurbsLathes, TheBuildTessellatesTheSurfaceIntoThePartClosedAtBothEnds) {
  Part& vase = addTop("vase", 0);
  NurbsLathe& lathe = addLathe(&vase);
  lathe.staves.value = 8;
  // staves was written straight into its value, so update() is called to carry it on before the
  // cycle builds the part.
  lathe.update();
  cycle();
  EXPECT_FALSE(cycleFailed());
  // An ASSERT, because the first vertex is read below and would not exist in an empty part.
  ASSERT_GT(vase.coord.value.count, 0);
  EXPECT_GT(vase.triangles.count, 0);
  // The first vertex belongs to the profile's first point, which beginSP puts on the axis at
  // height 0.
  const Vec3<float>& bottom = vase.coord.value[0u];
  EXPECT_NEAR(radius(bottom), 0, 1e-6f);
  EXPECT_NEAR(bottom.y, 0, 1e-6f);
  for (const Vec3<float>& p : vase.coord.value) {
    EXPECT_GE(p.y, -1e-6f);
    EXPECT_LE(p.y, 1 + 1e-6f);
  }
}

TEST_F(NurbsLathes, ASplineProfileOnlyHasItsJunctionsMoved) {
  NurbsLathe lathe;
  // Point 2 is a junction with a deliberately wild position. The update has to replace it by the
  // midpoint of its neighbours: ((0.3 + 0.5) / 2, (0.2 + 0.6) / 2) = (0.4, 0.4).
  lathe.point.value = M_<Vec2<float>>{{0.2f, 0}, {0.3f, 0.2f}, {9, 9}, {0.5f, 0.6f}, {0.1f, 1}};
  lathe.weight.value = M_<float>{1, 1, 1, 1, 1};
  // The knots already are those of a five-point spline, so no junctions are inserted and the count
  // stays 5.
  makeQuadraticBezierSplineKnots(lathe.knot.value, 5);
  // With the ends open, the end points may stay off the axis at x = 0.2 and 0.1.
  lathe.beginSP.value = lathe.endSP.value = false;
  lathe.update();
  ASSERT_EQ(lathe.point.value.count, 5);
  EXPECT_EQ(lathe.point.value[1u], (Vec2<float>{0.3f, 0.2f}));
  EXPECT_NEAR(lathe.point.value[2u].x, 0.4f, 1e-6f);
  EXPECT_NEAR(lathe.point.value[2u].y, 0.4f, 1e-6f);
  EXPECT_EQ(lathe.patch().dim.value, (Vec2<float>{9, 5}));
}

TEST_F(NurbsLathes, InsideOutStartsEachRowOnThePlusZSide) {
  for (bool insideOut : {false, true}) {
    SCOPED_TRACE(insideOut);
    NurbsLathe lathe;
    lathe.insideOut.value = insideOut;
    lathe.update();
    NurbsPatch& patch = lathe.patch();
    EXPECT_EQ(patch.insideOut.value, insideOut);
    // The first point of row 1; row 0 lies on the axis, where z would be 0 whichever way the row
    // runs.
    const Vec3<float>& first = patch.designPoint.value[9u];
    EXPECT_NEAR(std::fabs(first.z), 0.41f, 1e-6f);
    EXPECT_EQ(first.z > 0, insideOut);
    // Still a circle about the axis.
    EXPECT_NEAR(radius(patch.pointAtUV(0.3f, 0.1f)), radius(patch.pointAtUV(0.7f, 0.1f)), 1e-5f);
  }
}

TEST_F(NurbsLathes, PanelEditsOfOneElementChangeOnlyThatProfilePoint) {
  NurbsLathe lathe;
  lathe.update();
  int group = 0, element = 3;
  // Makes point 3 the element being edited. The set() calls below pass whole lists, but only this
  // element is to be taken from them.
  lathe.setFieldInt(group, element);
  const M_<Vec2<float>> before = lathe.point.value;
  const Vec2<float> design = lathe.designPoint.value[3u];

  M_<float> weights = lathe.weight.value;
  weights[3u] = 2;
  // A new weight keeps the design position and rescales the weighted point, here to twice the
  // design.
  lathe.weight.set(weights);
  EXPECT_EQ(lathe.point.value[3u], (Vec2<float>{2 * design.x, 2 * design.y}));
  EXPECT_EQ(lathe.designPoint.value[3u], design);
  // Junctions 2 and 4 are left out of the comparison because they depend on the position of point
  // 3.
  for (int i : {1, 5, 7}) EXPECT_EQ(lathe.point.value[unsigned(i)], before[unsigned(i)]);

  M_<Vec2<float>> moved = lathe.designPoint.value;
  moved[3u] = {0.5f, 0.7f};
  lathe.designPoint.set(moved);
  // The weight is still 2 from the edit above, so the design position (0.5, 0.7) is stored as
  // (1.0, 1.4).
  EXPECT_EQ(lathe.point.value[3u], (Vec2<float>{1.0f, 1.4f}));
  EXPECT_EQ(lathe.designPoint.value[3u], (Vec2<float>{0.5f, 0.7f}));

  int beyond = 40;
  // The profile has 11 points, so element 40 names none, and the edit has to throw instead of
  // writing past the lists.
  lathe.setFieldInt(group, beyond);
  EXPECT_ANY_THROW(lathe.weight.set(weights));
}

template <class T>
bool sameBits(const M_<T>& a, const M_<T>& b) {
  // Comparing bytes is stricter than ==: it tells 0 from -0 and has no tolerance. The count is
  // tested first so that memcmp is not handed the data pointers of empty lists.
  return a.count == b.count && (a.count == 0 || std::memcmp(a.data, b.data, size_t(a.count) * sizeof(T)) == 0);
}

// A drag step's update keeps the rows whose profile point did not move; every step must still
// leave exactly what a whole update leaves, also when something else changed between the steps.
TEST_F(NurbsLathes, DragStepUpdatesGiveExactlyTheWholeUpdatesPoints) {
  // Both lathes go through the same steps and differ only in which update follows. The steps build
  // on each other, so their order is part of the test.
  NurbsLathe moved, whole;
  moved.update();
  whole.update();
  using Step = void (*)(NurbsLathe&);
  const std::pair<const char*, Step> steps[] = {
      {"a middle point", [](NurbsLathe& l) { l.point.value[3u] = {0.31f, 0.52f}; }},
      {"the same point again", [](NurbsLathe& l) { l.point.value[3u] = {0.29f, 0.48f}; }},
      {"nothing moved", [](NurbsLathe&) {}},
      {"the first point", [](NurbsLathe& l) { l.point.value[0u] = {0.2f, -0.1f}; }},
      {"the last point", [](NurbsLathe& l) { l.point.value[10u] = {0.05f, 1.2f}; }},
      {"a junction", [](NurbsLathe& l) { l.point.value[4u] = {0.9f, 0.9f}; }},
      {"a point next to the first", [](NurbsLathe& l) { l.point.value[1u] = {0.45f, 0.02f}; }},
      {"a point next to the last", [](NurbsLathe& l) { l.point.value[9u] = {0.33f, 0.97f}; }},
      {"to the axis", [](NurbsLathe& l) { l.point.value[5u] = {0, 0.6f}; }},
      {"a weighted point",
       [](NurbsLathe& l) {
         // Values written directly do not adjust each other, so the weight and the weighted point
         // are set together: (0.5, 1.6) at weight 2 is the design position (0.25, 0.8).
         l.weight.value[7u] = 2;
         l.point.value[7u] = {0.5f, 1.6f};
       }},
      {"the lathe moved, then a point",
       [](NurbsLathe& l) {
         // The translation changes along with one point, so rows whose own profile point stayed
         // put must come out right as well.
         l.translation.value = {0.5f, 0, -1};
         l.point.value[3u] = {0.4f, 0.5f};
       }},
      {"ends opened", [](NurbsLathe& l) { l.beginSP.value = l.endSP.value = false; }},
      {"inside out", [](NurbsLathe& l) {
         l.insideOut.value = true;
         l.point.value[5u] = {0.2f, 0.6f};
       }},
      {"back the right way", [](NurbsLathe& l) {
         l.insideOut.value = false;
         l.point.value[5u] = {0.25f, 0.6f};
       }},
      {"more arcs", [](NurbsLathe& l) {
         // A different control net changes the layout of the rows, so none can be carried over
         // from the step before.
         l.setControlNet(6);
         l.point.value[3u] = {0.35f, 0.5f};
       }},
      {"a shorter profile", [](NurbsLathe& l) {
         // The deletion takes two of the 11 points, so later profile points now belong to other
         // rows than before.
         l.deleteCurvePoint(5);
         l.point.value[3u] = {0.37f, 0.5f};
       }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step(moved);
    step(whole);
    moved.updateMovedProfile();
    whole.update();
    EXPECT_TRUE(sameBits(moved.patch().designPoint.value, whole.patch().designPoint.value));
    EXPECT_TRUE(sameBits(moved.patch().weight.value, whole.patch().weight.value));
    EXPECT_TRUE(sameBits(moved.patch().point.value, whole.patch().point.value));
    // The profile is compared too, because an update also puts junctions back between their
    // neighbours, as after the step that drags one away.
    EXPECT_TRUE(sameBits(moved.point.value, whole.point.value));
  }
  // Points written into the patch by anything else are not kept by the next drag step.
  moved.patch().designPoint.value[40u] = {9, 9, 9};
  moved.patch().weight.value[30u] = 5;
  // Both lathes get the same move, but the stray values are only in moved's patch, so equality
  // below shows that they were overwritten.
  moved.point.value[7u] = whole.point.value[7u] = {0.3f, 1.5f};
  moved.updateMovedProfile();
  whole.update();
  EXPECT_TRUE(sameBits(moved.patch().designPoint.value, whole.patch().designPoint.value));
  EXPECT_TRUE(sameBits(moved.patch().weight.value, whole.patch().weight.value));
}

// Deleting a profile point takes its pair partner with it; the selection lands on the point that
// takes its place, the knots and bands follow the shorter profile; three points stay.
TEST_F(NurbsLathes, DeletingAProfilePointRemovesItsPair) {
  // A spline of n arcs has 2n + 1 points, so points leave in twos to keep the count odd. From
  // seven points, 0 takes 2 with it, 6 takes 4, 5 takes 4, and 2 takes 3.
  struct Case {
    int picked;
    std::vector<float> left;  // the x of the points that stay (point i starts at x = i)
    int selected;
  };
  const Case cases[] = {
      {0, {1, 3, 4, 5, 6}, 0},
      {6, {0, 1, 2, 3, 5}, 4},
      {5, {0, 1, 2, 3, 6}, 3},
      {2, {0, 1, 4, 5, 6}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked);
    NurbsLathe lathe;
    lathe.point.value.resize(0);
    lathe.weight.value.resize(0);
    for (int i = 0; i < 7; ++i) {
      lathe.point.value.append({float(i), float(i)});
      // Each weight encodes its point's index, so the check below notices a weight that was parted
      // from its point.
      lathe.weight.value.append(1 + 0.1f * float(i));
    }
    makeQuadraticBezierSplineKnots(lathe.knot.value, 7);
    int group = 0, element = c.picked;
    lathe.setFieldInt(group, element);
    lathe.deleteCurvePoint(c.picked);
    std::vector<float> xs, weights;
    for (const Vec2<float>& p : lathe.point.value) xs.push_back(p.x);
    for (float w : lathe.weight.value) weights.push_back(w);
    EXPECT_EQ(xs, c.left);
    ASSERT_EQ(weights.size(), c.left.size());
    for (std::size_t i = 0; i < weights.size(); ++i) EXPECT_FLOAT_EQ(weights[i], 1 + 0.1f * c.left[i]);
    // The first of the field ints is the selected element, given as an index into the shortened
    // profile.
    EXPECT_EQ((*lathe.fieldInts())[0u], c.selected);
    M_<float> knots;
    makeQuadraticBezierSplineKnots(knots, 5);
    EXPECT_EQ(lathe.knot.value, knots);
    EXPECT_EQ(lathe.bands.value, 2 * 4) << "two segments, four bands each";
  }

  // Three points are a single arc, the least a profile can have, so the deletion is ignored.
  NurbsLathe three;
  three.point.value.resize(3);
  three.weight.value.resize(3);
  three.deleteCurvePoint(1);
  EXPECT_EQ(three.point.value.count, 3);
  // An index past the end throws even here, where a valid one would be ignored.
  EXPECT_ANY_THROW(three.deleteCurvePoint(3));
}

TEST_F(NurbsLathes, DescendantsFollowTheLatheAndThePartIsNotMovedTwice) {
  Part& vase = addTop("vase", 0);
  Part& handle = addChild(vase, "handle", 0);
  RingBuild& rings = addBuild<RingBuild>("handleRing");
  rings.part.value.append(&handle);
  rings.scaleX.value = rings.scaleZ.value = M_<Vec2<float>>{{0.1f, 0.1f}};
  rings.orientation.value = M_<Rotation>{Rotation{}};
  rings.location.value = M_<Vec3<float>>{{0, 0.5f, 0}};
  NurbsLathe& lathe = addLathe(&vase);
  lathe.descendants.value = true;
  lathe.translation.set({0, 2, 0});
  cycle();
  EXPECT_FALSE(cycleFailed());
  ASSERT_EQ(handle.coord.value.count, 16);
  // The ring is built at 0.5 and carried up by the lathe's translation of 2.
  EXPECT_NEAR(handle.coord.value[0u].y, 2.5f, 1e-6f);
  // The vase's first vertex is at height 0 in the profile. It must end at 2; 4 would mean the
  // translation was applied both to the patch and to the part.
  EXPECT_NEAR(vase.coord.value[0u].y, 2, 1e-6f);
}

TEST_F(NurbsLathes, AnEmptyProfileBuildsNothingOrThrowsWhenAnEndMustClose) {
  NurbsLathe lathe;
  lathe.point.value.resize(0);
  lathe.weight.value.resize(0);
  // Closing an end puts its end point on the axis, and an empty profile has no such point.
  EXPECT_ANY_THROW(lathe.update());
  lathe.beginSP.value = lathe.endSP.value = false;
  lathe.update();
  EXPECT_EQ(lathe.patch().designPoint.value.count, 0);
  Ptr<Part> vase = new Part();
  lathe.part.value = vase.get();
  lathe.doBuild();
  // With both ends open the empty profile passes through update() and doBuild() and leaves the
  // part without vertices.
  EXPECT_EQ(vase->coord.value.count, 0);
}

TEST_F(NurbsLathes, AMirroredCopyNegatesTheWeightedProfile) {
  NurbsLathe lathe;
  // No update() has run, so index 2 is still a point of the default profile and not an inserted
  // junction. Only x changes sign; the heights stay.
  mirrorVec2FieldX(lathe);
  EXPECT_EQ(lathe.point.value[1u], (Vec2<float>{-0.41f, 0}));
  EXPECT_EQ(lathe.point.value[2u], (Vec2<float>{-0.55f, 0.35f}));
}

}  // namespace
