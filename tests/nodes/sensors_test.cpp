/*
 * Holds interpolator and sensor classes against their type declarations through a shared check,
 * then tests two behaviours of their own. BooleanFilter leaves its outputs alone when it receives
 * an event, and TouchSensor accepts only a Function node in onTouchTime.
 */
#include "nodes/sensors.h"

#include <gtest/gtest.h>

#include "nodes/function.h"
#include "nodes/interpolators.h"
#include "tests/nodes/node_class_checks.h"

namespace {

TEST(InterpolatorAndSensorClasses, FollowTheirTypeDeclarations) {
  const NodeClassCase classes[] = {
      {"ScalarInterpolator", maker<ScalarInterpolator>(), 1},
      {"ColorInterpolator", maker<ColorInterpolator>(), 1},
      {"NormalInterpolator", maker<NormalInterpolator>(), 2},
      {"CoordinateInterpolator", maker<CoordinateInterpolator>(), 1},
      {"TimeSensor", maker<TimeSensor>(), throwsItself},
      {"TouchSensor", maker<TouchSensor>(), throwsItself},
      {"CylinderSensor", maker<CylinderSensor>(), throwsItself},
      {"PlaneSensor", maker<PlaneSensor>(), throwsItself},
      {"ProximitySensor", maker<ProximitySensor>(), throwsItself},
      {"SphereSensor", maker<SphereSensor>(), throwsItself},
      {"VisibilitySensor", maker<VisibilitySensor>(), throwsItself},
      {"BooleanFilter", maker<BooleanFilter>(), throwsItself},
  };
  // A class is covered only if it has a row in the table above.
  for (const NodeClassCase& c : classes) expectClassFollowsDeclaration(c);
}

TEST(BooleanFilter, PassesNothingOnByItself) {
  BooleanFilter filter;
  filter.set_boolean.set(true);
  EXPECT_FALSE(filter.inputTrue.value);
  EXPECT_FALSE(filter.inputFalse.value);
  EXPECT_FALSE(filter.inputNegate.value);
  // FALSE is the telling case for inputNegate: a filter that negated its input would now read
  // TRUE.
  filter.set_boolean.setAndRoute(false);
  EXPECT_FALSE(filter.inputNegate.value);
}

TEST(TouchSensor, OnTouchTimeHoldsOnlyAScriptFunction) {
  TouchSensor sensor;
  Ptr<Node> function = new Function();
  sensor.onTouchTime.set(function);
  EXPECT_EQ(sensor.onTouchTime.value.get(), function.get());
  // A node of another class empties the field; it does not leave the earlier function in place.
  sensor.onTouchTime.set(Ptr<Node>(new BooleanFilter()));
  EXPECT_EQ(sensor.onTouchTime.value.get(), nullptr);
  sensor.onTouchTime.set(function);
  sensor.onTouchTime.set(Ptr<Node>());
  EXPECT_EQ(sensor.onTouchTime.value.get(), nullptr);
  // The field took the function twice and was emptied twice, by a wrong node and by null. Only the
  // local Ptr may still count.
  EXPECT_EQ(function->refCount, 1);
}

}  // namespace
