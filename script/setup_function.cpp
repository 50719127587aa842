#include "script/setup_function.h"

#include "core/debug_log.h"
#include "core/node.h"

// Script functions are not compiled in this version, so no setup function has
// code to run: the refusal is logged rather than passed over in silence.
void runSetupFunction(Node* setup) {
  if (!setup) return;
  appendDebugLog(String("setup function ") + setup->name + " not run: script functions are not compiled");
}
