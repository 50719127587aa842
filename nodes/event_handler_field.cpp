#include "nodes/event_handler_field.h"

#include "script/event_binding.h"
#include "script/function.h"

void EventHandlerField::set(const Ptr<Node>& node) {
  auto* function = dynamic_cast<Function*>(node.get());
  if (!function) {
    value.release();
    return;
  }
  value = node;
  makeEventHandler(function, eventName);
}
