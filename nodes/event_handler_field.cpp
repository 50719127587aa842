/*
 * Stores a handler before makeEventHandler runs, with a dynamic_cast turning other nodes away.
 */
#include "nodes/event_handler_field.h"

#include "core/editor_hooks.h"
#include "nodes/function.h"

void EventHandlerField::set(const Ptr<Node>& node) {
  if (!dynamic_cast<Function*>(node.get())) {
    value.release();
    return;
  }
  value = node;
  makeEventHandler(node.get(), eventName);
}
