#pragma once

// The report of a failed build-list replay, shown in a message box on the main window (exclamation
// icon, OK) and appended to the debug log: "Error in build cycle!\n" + what the model refused (a
// ModelError's message, which names the build or part and the fault), or else + the thrown type's
// text + " Exception".

#include "core/string.h"

// The text of the exception in flight, by the build cycle's table of thrown types: the array kind
// ("M_Int", "M_Vec3f" ...), "NodePtr", a node's type name, a field's type name, "Exception in non
// class function" for an int, "void" for any other pointer, "..." for anything else.
String buildCycleExceptionText();

// The whole report of the exception in flight; called inside a handler.
String buildCycleErrorMessage();
// Shows and logs that report; called inside a handler.
void reportBuildCycleException();

// Runs the work; whatever it throws is reported as above and goes no further. Field handlers that
// rebuild a model run their rebuild this way, as the commands do.
template <class Work>
void reportingBuildFailures(Work work) {
  try {
    work();
  } catch (...) {
    reportBuildCycleException();
  }
}
