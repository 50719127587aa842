#include "builds/part_ik.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/transform_matrices.h"
#include "nodes/grouping.h"
#include "tests/model/model_fixture.h"

namespace {

using D3 = Vec3<double>;

double distance(const D3& a, const D3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

Vec3<float> jointOf(const Art& part) {
  Vec3<float> out;
  Matrix::transformPoint(out, part.worldMatrix, part.worldCentre.x, part.worldCentre.y, part.worldCentre.z);
  return out;
}

void expectNearD(const Vec3<float>& actual, const D3& expected, double tolerance = 1e-4) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// An arm: body A, upper arm B from the shoulder at (0, 2, 0), forearm C from the elbow one unit out
// along x, hand D one unit further; C and D have ik, D's ikPos is the target and C's the pole.
struct Arm : ModelFixture {
  Arm() : a(addTop("A", 1)), b(addChild(a, "B", 1)), c(addChild(b, "C", 1)), d(addChild(c, "D", 1)) {
    b.pivotPoint.value = {0, 2, 0};
    c.pivotPoint.value = {1, 0, 0};
    d.pivotPoint.value = {1, 0, 0};
    c.ik.value = d.ik.value = true;
    c.ikPos.value = {0, 2, 5};
    model->rebuildParts();
  }
  void reachFor(const Vec3<float>& target) {
    d.ikPos.value = target;
    model->refreshIK();
  }
  Part& a;
  Part& b;
  Part& c;
  Part& d;
};

TEST(TwoBoneIK, TheJointsMatchTheClosedForms) {
  Arm arm;
  const D3 anchor{0, 2, 0};
  const struct {
    const char* what;
    Vec3<float> target;
    float fka, fkb;
    double length;  // anchor to end
    bool unreachable;
  } cases[] = {
      {"in reach: a right angle at the elbow", {1, 1, 0}, 0, 0, std::sqrt(2.0), false},
      {"out of reach: stretched straight", {0, -2, 0}, 0, 0, 2, true},
      {"fkb 1: the bend is fka whatever the target",
       {0, -2, 0},
       .5f,
       1,
       std::sqrt(2 + 2 * std::cos(.5)),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    arm.d.ikPos.value = c.target;
    arm.c.fka.value = c.fka;
    arm.c.fkb.value = c.fkb;
    const TwoBoneSolution s = solveTwoBoneIK(arm.c, arm.d, anchor);
    ASSERT_TRUE(s.solved);
    EXPECT_EQ(s.unreachable, c.unreachable);
    EXPECT_NEAR(s.length, c.length, 1e-9);
    EXPECT_NEAR(distance(s.middle, anchor), 1, 1e-9);
    EXPECT_NEAR(distance(s.end, s.middle), 1, 1e-9);
    EXPECT_NEAR(distance(s.end, anchor), c.length, 1e-9);
    // The end lies on the line from the anchor towards the target.
    const D3 toTarget{c.target.x - anchor.x, c.target.y - anchor.y, c.target.z - anchor.z};
    const double reach = distance({c.target.x, c.target.y, c.target.z}, anchor);
    for (double D3::*axis : {&D3::x, &D3::y, &D3::z})
      EXPECT_NEAR(s.end.*axis - anchor.*axis, toTarget.*axis / reach * c.length, 1e-9);
  }
}

TEST(TwoBoneIK, TheElbowBendsTowardsThePoleAndBadChainsAreLeftAlone) {
  Arm arm;
  arm.d.ikPos.value = {1, 1, 0};
  for (float side : {5.f, -5.f}) {
    arm.c.ikPos.value = {0, 2, side};
    const TwoBoneSolution s = solveTwoBoneIK(arm.c, arm.d, {0, 2, 0});
    EXPECT_GT(s.middle.z * side, 0.5) << side;
  }
  const TwoBoneSolution atAnchor = solveTwoBoneIK(arm.c, arm.d, {1, 1, 0});
  EXPECT_FALSE(atAnchor.solved);
  arm.d.pivotPoint.value = {0, 0, 0};
  EXPECT_FALSE(solveTwoBoneIK(arm.c, arm.d, {0, 2, 0}).solved);
}

TEST(PartIK, TheChainsPartsPointAtTheSolvedJoints) {
  Arm arm;
  arm.d.ikRot.value = {0, 0, 1, 0.3f};
  arm.reachFor({1, 1, 0.5f});
  expectNearD(jointOf(arm.b), {0, 2, 0});
  expectNearD(jointOf(arm.d), {1, 1, 0.5});
  const D3 elbow{jointOf(arm.c).x, jointOf(arm.c).y, jointOf(arm.c).z};
  EXPECT_NEAR(distance(elbow, {0, 2, 0}), 1, 1e-4);
  EXPECT_GT(elbow.z, 0.5);  // towards the pole
  // The lists hold each turned part's world rotation and its inverse; the hand keeps its ikRot.
  const M_<Rotation4d>& world = ikWorldRotations();
  const M_<Rotation4d>& inverse = ikInverseRotations();
  for (const Art* part : {&arm.b, &arm.c, &arm.d}) {
    const D3 x{1, 0, 0};
    const D3 back =
        inverse[unsigned(part->flatIndex)].rotateVector(world[unsigned(part->flatIndex)].rotateVector(x));
    EXPECT_NEAR(distance(back, x), 0, 1e-5) << part->name.text();
  }
  const D3 turned = world[unsigned(arm.d.flatIndex)].rotateVector({1, 0, 0});
  const Vec3<float> expected = arm.d.ikRot.value.rotateVector({1, 0, 0});
  expectNearD(expected, turned, 1e-4);

  arm.reachFor({0, 2.5f, 1.5f});  // moving the target moves the hand
  expectNearD(jointOf(arm.d), {0, 2.5, 1.5});
  EXPECT_EQ(arm.model->ikDragPart, nullptr);
}

// In a turned and moved model the targets are in the model's frame, and each inverse entry undoes
// the part's whole turn: its world entry, then the model's rotation.
TEST(PartIK, ATurnedModelsChainReachesItsTargetAndItsListsUndoTheWholeTurn) {
  Arm arm;
  arm.model->rotation.value = {0, 1, 0, 0.7f};
  arm.model->translation.value = {2, 0, -1};
  arm.reachFor({1, 1, 0.5f});
  Vec3<float> target;
  Matrix::transformPoint(target, arm.model->modelMatrix, 1, 1, 0.5f);
  expectNearD(jointOf(arm.d), {target.x, target.y, target.z});
  const Rotation4d model{0, 1, 0, 0.7};
  for (const Art* part : {&arm.a, &arm.b, &arm.c, &arm.d}) {
    const D3 x{1, 0, 0};
    const D3 turned = model.rotateVector(ikWorldRotations()[unsigned(part->flatIndex)].rotateVector(x));
    const D3 back = ikInverseRotations()[unsigned(part->flatIndex)].rotateVector(turned);
    EXPECT_NEAR(distance(back, x), 0, 1e-5) << part->name.text();
  }
}

TEST(PartIK, AnIKDragOfTheHandKeepsTheHandWhereTheDragPutIt) {
  Arm arm;
  arm.d.ikPos.value = {1, 1, 0};
  arm.model->refreshIK();
  const Vec3<float> before = jointOf(arm.d);
  arm.model->ikDragPart = &arm.d;
  arm.reachFor({0, 1, 1});
  expectNearD(jointOf(arm.d), {before.x, before.y, before.z});  // the root moved instead
  EXPECT_NE(arm.a.translation.value, (Vec3<float>{0, 0, 0}));
}

TEST(PartIK, APinnedTopPartTakesItsPoseAndAnInterpolatorEndsItsBranch) {
  ModelFixture f;
  Part& top = f.addTop("T", 1);
  top.pivotPoint.value = {0, 1, 0};
  top.ik.value = top.pin.value = true;
  top.ikPos.value = {3, 4, 5};
  top.ikRot.value = {0, 1, 0, 1};
  f.model->rebuildParts();
  f.model->refreshIK();
  EXPECT_EQ(top.rotation.value, top.ikRot.value);
  EXPECT_EQ(top.translation.value, (Vec3<float>{3, 3, 5}));
  expectNearD(jointOf(top), {3, 4, 5});

  Arm arm;
  Ptr<Node> interpolator = new Group();
  arm.b.nikInterpolator = interpolator.get();
  arm.model->pendingNikInterpolators.append(interpolator.get());
  arm.reachFor({1, 1, 0});
  EXPECT_EQ(arm.c.rotation.value, Rotation{});  // the branch went to the interpolator
  EXPECT_EQ(arm.model->pendingNikInterpolators.count, 0);
}

}  // namespace
