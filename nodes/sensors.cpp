/*
 * Fills the field table of each sensor and runs the two that act while the scene is drawn. For
 * those, countNodes binds the script handler and render decides from g_frameTime whether to call
 * it, with two numbers as arguments. A clock also reports through g_runningClocks that it needs
 * another frame.
 */
#include "nodes/sensors.h"

#include <cmath>

#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/multi_user_joined.h"
#include "core/program_state.h"

RunningClocks g_runningClocks;
EDITOR_STATE(g_runningClocks)

TouchSensor::TouchSensor() {
  setFields(&description, &enabled, &hitNormal_changed, &hitPoint_changed, &hitTexCoord_changed, &isActive,
            &isOver, &touchTime, &onTouchTime);
}

void TouchSensor::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) {
  bindScriptEvents(this);
  Node::countNodes(parentList, parentIndex, context);
}

void TouchSensor::render(Matrix, Vec3<float>) {
  const bool fires = touched || (name.length() && isTouchedByOtherUser(name));
  if (!fires) return;
  // Cleared before the enabled test, so a touch on a disabled sensor cannot fire later when the
  // sensor is enabled.
  touched = false;
  if (!enabled.value) return;
  const double times[2] = {g_frameTime, g_frameTime};
  runEventHandler(onTouchTime.value.get(), times, 2);
}

void TimeSensor::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node*) {
  bindScriptEvents(this);
  // A browser's clock has no children: they follow it in its parent's list, visited next.
  M_<Ptr<Node>> taken = children.value;
  children.value.resize(0);
  ++parentIndex;
  // Inserting backwards at one fixed index keeps the order: for children A and B, B goes in first
  // and A then lands before it.
  for (int i = taken.count - 1; i >= 0; --i) parentList.insert(parentIndex, taken.data[i]);
}

void TimeSensor::render(Matrix, Vec3<float>) {
  const double cycle = cycleInterval.value;
  // Written as !(cycle > 0) so that a NaN cycle is refused too.
  if (!enabled.value || !(cycle > 0)) return;
  float fraction = 1.0f;
  if (!loop.value && g_frameTime >= startTime.value + cycle) {
    // A stored 1 means the end was already sent. With start 10 and cycle 4, the first frame at 14
    // or later sends 1 and the next one returns here.
    if (fraction_changed.value == 1.0f) return;
  } else {
    // fmod keeps the sign of the elapsed time: with cycle 4, 9 seconds after the start gives 0.25
    // and 1 second before it gives -0.25.
    fraction = float(std::fmod(g_frameTime - startTime.value, cycle) / cycle);
  }
  fraction_changed.setAndRoute(fraction);
  // A clock without routes or handler leaves the flag alone, so it does not keep the idle loop
  // drawing.
  if (fraction_changed.routes()->count > 0 || on_fraction_changed.value) g_runningClocks.ranLastFrame = true;
  const double values[2] = {fraction_changed.value, g_frameTime};
  runEventHandler(on_fraction_changed.value.get(), values, 2);
}

TimeSensor::TimeSensor() {
  setFields(&cycleInterval, &enabled, &loop, &startTime, &stopTime, &cycleTime, &fraction_changed, &isActive,
            &time, &children, &on_fraction_changed);
}

CylinderSensor::CylinderSensor() {
  setFields(&autoOffset, &diskAngle, &enabled, &maxAngle, &minAngle, &offset, &isActive, &rotation_changed,
            &trackPoint_changed);
}

PlaneSensor::PlaneSensor() {
  setFields(&autoOffset, &enabled, &maxPosition, &minPosition, &offset, &isActive, &trackPoint_changed,
            &translation_changed);
}

ProximitySensor::ProximitySensor() {
  setFields(&center, &size, &enabled, &isActive, &position_changed, &orientation_changed, &enterTime,
            &exitTime);
}

SphereSensor::SphereSensor() {
  setFields(&autoOffset, &enabled, &offset, &isActive, &rotation_changed, &trackPoint_changed);
}

VisibilitySensor::VisibilitySensor() {
  setFields(&center, &enabled, &size, &enterTime, &exitTime, &isActive);
}

BooleanFilter::BooleanFilter() {
  setFields(&set_boolean, &inputFalse, &inputNegate, &inputTrue);
}
