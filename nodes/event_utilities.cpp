/*
 * Registers the fields of the X3D types and gives Mobility its own steps: binding its script
 * handlers during a node walk, and pairing a rotation handler with a translation handler.
 * Polyline2D passes its drawing to a layer operation.
 */
#include "nodes/event_utilities.h"

#include "core/editor_hooks.h"
#include "core/layer_operations.h"
#include "nodes/function.h"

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

void Mobility::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node*) {
  bindScriptEvents(this);
  // Its children move to the end of the list it is walked in.
  for (const Ptr<Node>& child : children.value) parentList.append(child);
  // At index 1 of 3 with two children, the children land at 3 and 4 and parentIndex becomes 2, so
  // a walk to the list's current end still reaches them.
  ++parentIndex;
}

void Mobility::OnRot::set(const Ptr<Node>& node) {
  if (!dynamic_cast<Function*>(node.get())) {
    value.release();
    return;
  }
  if (!value) EventHandler::set(node);
  auto& mobility = static_cast<Mobility&>(*owner);
  // Reached even when onRot kept its earlier function, so an empty onTran is filled then too.
  if (mobility.onTran.value) return;
  Ptr<MemberFunction> translation = new MemberFunction();
  translation->returnType = 22;
  translation->definition = "void onTran(Vec3f v){\n}";
  mobility.onTran.set(translation);
}

// The renderer draws the polyline (render/line_drawing.cpp).
void Polyline2D::draw(const Matrix& world, const Vec3<float>& scale, Mesh&, RenderBuffers*& slot,
                      Node* appearance) {
  layerOperation(g_layerOperations.drawPolyline2D)(*this, world, scale, slot, appearance);
}
