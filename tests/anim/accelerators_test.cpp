/*
 * Checks how an accelerator turns elapsed time into rotation, and how its two calc triggers refit
 * one phase. A fraction set on the node becomes seconds, each phase's seconds become a distance
 * turned about its axis, and the phases are multiplied onto init in order. The triggers work
 * backwards from a wanted end rotation, and they find their node through the selected row of the
 * scene tree. That row and the current scene are globals, so the fixture sets them up and clears
 * them around each case.
 */
#include "anim/accelerators.h"

#include <gtest/gtest.h>

#include <cmath>

#include "builds/tape_measure.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "model/art.h"
#include "tests/anim/value_checks.h"
#include "tests/nodes/node_class_checks.h"

namespace {

TEST(Accelerators, PhaseDistanceThroughAttackSustainAndDecay) {
  const struct {
    float tau, decay, distance;
  } cases[] = {
      {0.5f, 2, 0.25f},  // accelerating: a/2 tau^2
      {1.5f, 2, 2},      // steady: a/2 A^2 + a A (tau - A)
      {3, 2, 4.5f},      // slowing, one second of decay left
      {10, 2, 5},        // at rest after the decay
      {10, 0, 3},        // no decay time: stops at once
  };
  // The fixed arguments are an acceleration of 2, one second of attack and one of sustain. The
  // peak speed is 2 x 1 = 2, so the attack covers 1 and the sustain 2. A two-second decay adds 2 x
  // 2 / 2 = 2, which makes 5 at rest, while no decay leaves 3.
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(acceleratorPhaseDistance(c.tau, 2, 1, 1, c.decay), c.distance) << c.tau << " " << c.decay;
}

// Phase 0 turns about x, phase 1 about y, one second later.
void twoPhases(RotAccelerator& accelerator) {
  accelerator.init.value = {0, 0, 1, 0.3f};
  // The first axis has length 2 on purpose: the expected turns use a unit axis, so its length must
  // not change the angle.
  accelerator.axis.value = {{2, 0, 0}, {0, 1, 0}};
  accelerator.delay.value = {0, 1};
  accelerator.accelerate.value = {1, 1};
  accelerator.attack.value = {1, 1};
  accelerator.sustain.value = {0, 0};
  // One second up and one down at acceleration 1 cover 0.5 + 0.5 = 1 radian per phase. The second
  // phase starts at 1 and rests at 3 seconds.
  accelerator.decay.value = {1, 1};
}

TEST(Accelerators, RotationsTurnInPhaseOrderOntoInit) {
  RotAccelerator accelerator, receiver;
  twoPhases(accelerator);
  // Seconds are the fraction times fracMult, here 0.75 x 4 = 3.
  accelerator.fracMult.value = 4;
  accelerator.value_changed.addRouteRecord({&receiver, 4, &receiver.init});
  accelerator.set_fraction.set(0.75f);  // three seconds: both phases at rest, one unit each
  const Rotation expected = Rotation{0, 0, 1, 0.3f} * Rotation{1, 0, 0, 1} * Rotation{0, 1, 0, 1};
  expectSameTurn(accelerator.value_changed.value, expected);
  expectSameTurn(receiver.init.value, expected);
  EXPECT_EQ(accelerator.fraction_changed.value, 0.75f);
  // The first argument names a phase to leave out, and -1 leaves out none. At 0 seconds nothing
  // has turned yet, so init comes back alone.
  expectSameTurn(evaluateRotAccelerator(0, 3, accelerator), Rotation{0, 0, 1, 0.3f} * Rotation{0, 1, 0, 1});
  expectSameTurn(evaluateRotAccelerator(-1, 0, accelerator), accelerator.init.value);

  // Two axes with one decay value: the set throws a pointer to a float list instead of evaluating
  // the second phase without its value.
  accelerator.decay.value.resize(1);
  EXPECT_THROW(accelerator.set_fraction.set(0.5f), M_<float>*);
}

class SelectedAccelerator : public ::testing::Test {
 protected:
  void SetUp() override {
    // The type table outlives a single case, so the types are registered once and the table is
    // then cut back to the built-in ones.
    if (builtInTypeCount == 0) registerNodeTypes();
    resizeNodeTypeTable(builtInTypeCount);
    currentScene = new Scene;
  }
  void TearDown() override {
    // Rows refer to nodes of the finished case and would shift the row numbers of the next one.
    sceneTreeRows.resize(0);
    currentScene.release();
  }
  // Selection takes two steps: a row that holds the node, and selLine pointing at that row.
  void select(Node* node) {
    SceneTreeListItem row;
    row.node = node;
    sceneTreeRows.append(row);
    currentScene->selLine.value = sceneTreeRows.count - 1;
  }
};

TEST_F(SelectedAccelerator, ReturnFitsTheShownPhaseToEndAtInit) {
  Ptr<RotAccelerator> accelerator = new RotAccelerator();
  twoPhases(*accelerator);
  int shown = 0, second = 1;
  accelerator->setFieldInt(shown, second);
  select(accelerator.get());
  accelerator->calcForReturn.set(true);
  EXPECT_FALSE(accelerator->calcForReturn.value);
  // Phase 0 turns 1 radian about x, so for the product to end at init, phase 1 has to undo exactly
  // that turn by the time both rest at 3 seconds.
  expectSameTurn(evaluateRotAccelerator(-1, 3, *accelerator), accelerator->init.value);
  EXPECT_EQ(accelerator->axis.value[0], (Vec3<float>{2, 0, 0}));
}

TEST_F(SelectedAccelerator, NothingChangesUnlessAnAcceleratorIsSelected) {
  Ptr<RotAccelerator> accelerator = new RotAccelerator();
  twoPhases(*accelerator);
  Ptr<Node> other = new TapeMeasure();
  select(other.get());
  accelerator->calcForReturn.set(true);
  accelerator->calcForPose.set(true);
  EXPECT_FALSE(accelerator->calcForReturn.value);
  EXPECT_FALSE(accelerator->calcForPose.value);
  // The trigger falls back to false even when it is refused, so the phase values are what shows
  // that nothing was fitted.
  EXPECT_EQ(accelerator->accelerate.value, (M_<float>{1, 1}));
  EXPECT_EQ(accelerator->axis.value[1], (Vec3<float>{0, 1, 0}));

  // With one row in the list, row 5 does not exist, and the lookup throws a pointer to the row
  // list.
  currentScene->selLine.value = 5;
  EXPECT_THROW(accelerator->calcForReturn.set(true), M_<SceneTreeListItem>*);
}

TEST_F(SelectedAccelerator, PoseFitsTheShownPhaseToTheLastRoutedPart) {
  Ptr<RotAccelerator> accelerator = new RotAccelerator();
  twoPhases(*accelerator);
  select(accelerator.get());
  accelerator->calcForPose.set(true);  // no routed part: nothing
  EXPECT_EQ(accelerator->accelerate.value, (M_<float>{1, 1}));

  Ptr<Part> early = new Part(), last = new Part();
  Ptr<RotAccelerator> other = new RotAccelerator();
  early->rotation.value = {1, 0, 0, 2};
  last->rotation.value = {0, 1, 0, -0.7f};
  accelerator->value_changed.addRouteRecord({early.get(), 1, &early->rotation});
  accelerator->value_changed.addRouteRecord({last.get(), 1, &last->rotation});
  // A route to something other than a Part comes last here, so picking the last route instead of
  // the last Part would miss the target.
  accelerator->value_changed.addRouteRecord({other.get(), 4, &other->init});
  int shown = 0, second = 1;
  accelerator->setFieldInt(shown, second);
  accelerator->calcForPose.set(true);
  expectSameTurn(evaluateRotAccelerator(-1, 3, *accelerator), last->rotation.value);
}

TEST_F(SelectedAccelerator, APhaseWithoutAttackKeepsItsAcceleration) {
  Ptr<RotAccelerator> accelerator = new RotAccelerator();
  twoPhases(*accelerator);
  // Without attack no speed builds up, so the distance is 0 for any acceleration. Solving for one
  // would divide by zero, hence the check for NaN below.
  accelerator->attack.value[0] = 0;
  select(accelerator.get());
  accelerator->calcForReturn.set(true);
  EXPECT_EQ(accelerator->accelerate.value[0], 1);
  EXPECT_FALSE(std::isnan(accelerator->axis.value[0].x));
}

TEST_F(SelectedAccelerator, TapeMeasureStoresItsMeasurementBeforeTheWindowExists) {
  Ptr<TapeMeasure> tape = new TapeMeasure();
  currentScene->selLine.value = 9;  // no such row: not consulted without a main window
  tape->measurement.set(2.5f);
  EXPECT_EQ(tape->measurement.value, 2.5f);
}

TEST(AcceleratorClasses, FollowTheirTypeDeclarations) {
  const NodeClassCase classes[] = {
      {"RotAccelerator", maker<RotAccelerator>(), 1},
      {"TapeMeasure", maker<TapeMeasure>(), nodeDefaults},
  };
  for (const NodeClassCase& c : classes) expectClassFollowsDeclaration(c);
}

}  // namespace
