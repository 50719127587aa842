#pragma once

// The debug log: one line per call, for the user to send in after a problem.
//
// Once the shell has named the log file, every line is appended to it as it is
// logged: the file is opened, written and closed for each line, so a crash
// loses nothing that was logged. The file only ever grows.

#include "core/array.h"
#include "core/string.h"

void appendDebugLog(const String& line);

// The lines logged during this run, oldest first.
const M_<String>& debugLogLines();

// The file the lines go to from now on; an empty path keeps them in memory only.
void setDebugLogFile(const String& path);

// A diagnostic line on standard error, never in the debug log: printf-style,
// cut to its first 127 characters.
void debugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A keyboard or menu command that this version does not have yet refuses with one log line.
void logCommandNotAvailable(const char* command);
