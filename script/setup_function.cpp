#include "script/setup_function.h"

#include "core/debug_log.h"
#include "core/node.h"
#include "nodes/function.h"
#include "script/script_entry.h"
#include "script/x64_templates.h"

void runSetupFunction(Node* setup) {
  if (!setup) return;
  auto* function = dynamic_cast<Function*>(setup);
  if (!function) return;
  if (!function->compiled || function->parameterCount != 0) {
    appendDebugLog(String("setup function ") + function->functionName + " not run: it is not compiled");
    return;
  }
  ScriptCallResult result = callScriptFunction(*function);
  if (result.error)
    appendDebugLog(String("setup function ") + function->functionName +
                   " ended early: " + scriptErrorText(result.error));
}
