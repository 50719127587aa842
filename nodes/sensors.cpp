#include "nodes/sensors.h"

#include "core/editor_hooks.h"

TouchSensor::TouchSensor() {
  setFields(&description, &enabled, &hitNormal_changed, &hitPoint_changed, &hitTexCoord_changed, &isActive,
            &isOver, &touchTime, &onTouchTime);
}

void TouchSensor::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) {
  bindScriptEvents(this);
  Node::countNodes(parentList, parentIndex, context);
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
