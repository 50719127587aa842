#include "nodes/event_utilities.h"

#include "core/editor_hooks.h"

BooleanToggle::BooleanToggle() {
  setFields(&set_boolean, &toggle);
}

BooleanTrigger::BooleanTrigger() {
  setFields(&set_triggerTime, &triggerTrue);
}

IntegerSequencer::IntegerSequencer() {
  setFields(&next, &previous, &set_fraction, &key, &keyValue, &value_changed);
}

IntegerTrigger::IntegerTrigger() {
  setFields(&set_boolean, &integerKey, &triggerValue);
}

TimeTrigger::TimeTrigger() {
  setFields(&set_boolean, &triggerTime);
}

StaticGroup::StaticGroup() {
  setFields(&children, &bboxCenter, &bboxSize);
}

Polyline2D::Polyline2D() {
  setFields(&lineSegments);
}

Mobility::Mobility() {
  setFields(&children, &onRot, &onTran);
}

void Mobility::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) {
  bindScriptEvents(this);
  Node::countNodes(parentList, parentIndex, context);
}
