#pragma once

// The debug log: one line per call, for the user to send in after a problem.

#include "core/array.h"
#include "core/string.h"

void appendDebugLog(const String& line);

// The lines logged during this run, oldest first.
const M_<String>& debugLogLines();
