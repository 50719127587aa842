/*
 * Checks the deformer nodes in three groups. Placed deformers turn location and orientation into
 * toWorld and its inverse toLocal, either when a field is set or when update() is called after the
 * values were written directly. ringCurveOffset is checked as a plain function on two lists,
 * including which list it throws. SurfaceGenerator is run with recording generators to show the
 * order in which it calls them and the range it passes on.
 */
#include "nodes/deformers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <vector>

#include "tests/core/vector_checks.h"
#include "tests/nodes/node_class_cases.h"
#include "tests/nodes/node_class_checks.h"

namespace {

const NodeClassCase classes[] = {
    {"SurfaceGenerator", maker<SurfaceGenerator>(), throwsItself},
    {"CCLathe", maker<CCLathe>(), 2},
    {"CCBend", maker<CCBend>(), 3},
    {"CCScale", maker<CCScale>(), 1},
    {"CCRingScale", maker<CCRingScale>(), 2},
    {"CCTranslate", maker<CCTranslate>(), 2},
    {"SurfaceTransform", maker<SurfaceTransform>(), throwsItself},
    {"ECLathe", maker<ECLathe>(), 1},
    {"ECSyncBend", maker<ECSyncBend>(), 1},
    {"ECScale", maker<ECScale>(), 1},
    {"ECShift", maker<ECShift>(), 1},
    {"ECTwist", maker<ECTwist>(), 1},
    {"ECBend", maker<ECBend>(), 1},
    {"EvolveCoord", maker<EvolveCoord>(), 1},
};

TEST(Deformers, FieldTablesElementListsAndDefaultsFollowTheDeclarations) {
  for (const NodeClassCase& c : classes) expectClassFollowsDeclaration(c);
}

Matrix translation(float x, float y, float z) {
  Matrix m;
  m.setTranslation(x, y, z);
  return m;
}

template <class T>
class PlacedDeformer : public testing::Test {};
using PlacedClasses =
    testing::Types<CCBend, CCScale, CCRingScale, CCTranslate, ECScale, ECShift, ECTwist, ECBend, EvolveCoord>;
// The typed tests below run once for each class in PlacedClasses, so a class added there needs
// location, orientation, toWorld, toLocal and update().
TYPED_TEST_SUITE(PlacedDeformer, PlacedClasses);

// An ECBend keeps its frame until it has a curve: it gets a straight one.
template <class T>
void giveCurve(T& node) {
  if constexpr (std::is_same_v<T, ECBend>) {
    // Both tangents are a quarter turn, pointing along the line from (0, 0) to (0, 1), so the
    // curve adds no rotation and ECBend can share the other classes' expectations.
    node.point.value = {{0, 0}, {0, 1}};
    node.tangent.value = {1.57079633f, 1.57079633f};
  }
}

TYPED_TEST(PlacedDeformer, StartsUnplaced) {
  TypeParam node;
  EXPECT_EQ(node.toWorld, Matrix{});
  EXPECT_EQ(node.toLocal, Matrix{});
}

TYPED_TEST(PlacedDeformer, LocationAloneIsAPureTranslationBothWays) {
  TypeParam node;
  giveCurve(node);
  node.location.set({1, 2, 3});
  EXPECT_EQ(node.toWorld, translation(1, 2, 3));
  EXPECT_EQ(node.toLocal, translation(-1, -2, -3));
}

TYPED_TEST(PlacedDeformer, EachFieldKeepsTheOtherAsItStands) {
  TypeParam node;
  giveCurve(node);
  node.location.set({1, 2, 3});
  node.orientation.set({0, 0, 1, 1.57079633f});
  // Turn x into y, then move by the location; the inverse undoes both.
  expectNear(transformedPoint(node.toWorld, {1, 0, 0}), {1, 3, 3});
  expectNear(transformedPoint(node.toLocal, {1, 3, 3}), {1, 0, 0});

  // Only the location is set here, so the quarter turn must survive: (1, 0, 0) still becomes (0,
  // 1, 0) and then moves by 5 in z.
  node.location.set({0, 0, 5});
  expectNear(transformedPoint(node.toWorld, {1, 0, 0}), {0, 1, 5});
  expectNear(transformedPoint(node.toLocal, {0, 1, 5}), {1, 0, 0});
}

TYPED_TEST(PlacedDeformer, UpdateRecomputesFromFieldsReadWithoutTheHook) {
  TypeParam node, handled;
  giveCurve(node);
  giveCurve(handled);
  const String text("0 1 0 0.5");
  int pos = 0;
  // Neither parseValue nor a write to value recomputes the matrices, so they stay at identity
  // until update(). The second node gets the same numbers through set, and both ways must end in
  // equal matrices.
  node.orientation.parseValue(text, pos);
  node.location.value = {4, 5, 6};
  EXPECT_EQ(node.toWorld, Matrix{});
  node.update();
  handled.location.set({4, 5, 6});
  handled.orientation.set({0, 1, 0, 0.5f});
  EXPECT_EQ(node.toWorld, handled.toWorld);
  EXPECT_EQ(node.toLocal, handled.toLocal);
}

TEST(Deformers, OrientationPassesOnAlongItsRoutes) {
  CCBend bend, follower;
  S_Route route{&follower, 1, &follower.orientation};
  bend.orientation.addRouteRecord(route);
  bend.orientation.set({1, 0, 0, 0.25f});
  EXPECT_EQ(follower.orientation.value, (Rotation{1, 0, 0, 0.25f}));
  // Equal matrices show that a routed value arrives as a set would: the follower recomputes its
  // frame and doesn't just store the rotation.
  EXPECT_EQ(follower.toWorld, bend.toWorld);
}

TEST(Deformers, RingCurveOffsetSumsTheArcsOfTheChain) {
  const float quarter = 1.5708f;
  struct Case {
    const char* what;
    int n;
    M_<float> distance, curve;
    float expected;
  };
  // The first curve element is the starting angle and each later one is the turn made over the
  // matching distance. An arc adds distance / turn * (sin(end) - sin(start)): a quarter turn over
  // length 1.5708 adds 1, and the next one adds sin(pi) - sin(pi / 2) = -1, back to 0. A turn of 0
  // has no radius, so it adds distance * cos(angle).
  const Case cases[] = {
      {"a quarter circle of radius 1", 1, {quarter}, {0, quarter}, 1},
      {"n 0 reads one segment as n 1 does", 0, {quarter}, {0, quarter}, 1},
      {"only the first n segments count", 1, {quarter, 5}, {0, quarter, 1}, 1},
      {"a second quarter turn comes back", 2, {quarter, quarter}, {0, quarter, quarter}, 0},
      {"a straight segment adds its length along its angle", 1, {2}, {0.5f, 0}, 2 * std::cos(0.5f)},
      {"straight after an arc", 2, {quarter, 3}, {0, quarter, 0}, 1 + 3 * std::cos(quarter)},
  };
  for (const Case& c : cases) {
    M_<float> distance = c.distance, curve = c.curve;
    EXPECT_NEAR(ringCurveOffset(c.n, distance, curve), c.expected, 1e-5f) << c.what;
  }
}

TEST(Deformers, RingCurveOffsetThrowsTheListThatRunsOutFirst) {
  struct Case {
    const char* what;
    int n;
    M_<float> distance, curve;
    bool distanceRunsOut;
  };
  const Case cases[] = {
      {"empty curve", 1, {1}, {}, false},
      {"empty distance", 1, {}, {0, 1}, true},
      {"curve without element n", 2, {1, 1}, {0, 1}, false},
      {"distance without element n - 1", 2, {1}, {0, 1, 1}, true},
      {"distance is read before curve within a segment", 2, {1}, {0, 1}, true},
  };
  for (const Case& c : cases) {
    // The thrown pointer is compared with the addresses of these copies, so the call must get
    // these very objects.
    M_<float> distance = c.distance, curve = c.curve;
    M_<float>* expected = c.distanceRunsOut ? &distance : &curve;
    try {
      ringCurveOffset(c.n, distance, curve);
      ADD_FAILURE() << c.what << ": no throw";
    } catch (M_<float>* list) {
      EXPECT_EQ(list, expected) << c.what;
    }
  }
}

TEST(Deformers, LatheCurveLengthChangeKeepsValuesAndZeroFills) {
  CCLathe lathe;
  lathe.curve.value = {1, 2};
  lathe.curve.setLength(4);
  EXPECT_EQ(lathe.curve.value, (M_<float>{1, 2, 0, 0}));
  lathe.curve.setLength(1);
  EXPECT_EQ(lathe.curve.value, (M_<float>{1}));
}

// A generator that records the order it ran in and moves every point from first on.
class Shift : public GeneratorNode {
 public:
  Shift(float dx, std::vector<Shift*>& runs) : dx(dx), runs(runs) {}
  void apply(M_<Vec3<float>>& list, int first) override {
    runs.push_back(this);
    // Doubling before adding makes the result depend on the order of the generators, which a plain
    // shift would not.
    for (int i = first; i < list.count; ++i) list.data[i].x = list.data[i].x * 2 + dx;
  }
  Field* field(int) override { return nullptr; }
  int fieldCount() const override { return 0; }
  int typeId() const override { return int(NodeTypeId::Generator); }
  float dx;
  std::vector<Shift*>& runs;
};

TEST(Deformers, SurfaceGeneratorRunsItsGeneratorsInListOrder) {
  std::vector<Shift*> runs;
  auto* first = new Shift(1, runs);
  auto* second = new Shift(10, runs);
  SurfaceGenerator surface;
  surface.generator.value = {Ptr<Node>(first), Ptr<Node>(second)};
  M_<Vec3<float>> points = {{0, 0, 0}, {1, 0, 0}};
  // Starting at index 1 leaves point 0 alone.
  surface.apply(points, 1);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], first);
  EXPECT_EQ(runs[1], second);
  EXPECT_EQ(points[0].x, 0);
  // 1 becomes 3 and then 16; the opposite order would give 25.
  EXPECT_EQ(points[1].x, (1 * 2 + 1) * 2 + 10);
}

}  // namespace
