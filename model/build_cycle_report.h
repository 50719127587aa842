#pragma once

// The report of a failed build-list replay: "Error in build cycle!\n" + the thrown type's text +
// " Exception", shown in a message box on the main window (exclamation icon, OK) and appended to
// the debug log.

#include "core/string.h"

// The text of the exception in flight, by the build cycle's table of thrown types: the array kind
// ("M_Int", "M_Vec3f" ...), "NodePtr", a node's type name, a field's type name, "Exception in non
// class function" for an int, "void" for any other pointer, "..." for anything else. A ModelError's
// own message goes to the debug log.
String buildCycleExceptionText();

void reportBuildCycleException(const String& typeText);

// Runs the work; whatever it throws is reported as above and goes no further. Field handlers that
// rebuild a model run their rebuild this way, as the commands do.
template <class Work>
void reportingBuildFailures(Work work) {
  try {
    work();
  } catch (...) {
    reportBuildCycleException(buildCycleExceptionText());
  }
}
