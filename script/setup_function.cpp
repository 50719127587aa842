/*
 * Calls a setup node as an event handler, provided it is a Function.
 */
#include "script/setup_function.h"

#include "core/node.h"
#include "nodes/function.h"
#include "script/event_handlers.h"

void runSetupFunction(Node* setup) {
  if (auto* function = dynamic_cast<Function*>(setup)) callEventHandler(*function, nullptr, 0);
}
