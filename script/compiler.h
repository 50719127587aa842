#pragma once

// The script compiler: reads the text of every script function in one pass,
// records its words and lines, and appends x86-64 code to the one code buffer;
// link then makes the buffer executable.

#include <vector>

#include "core/string.h"

class Function;

// What a failed compile reports: the function, the line of its text (from 1)
// and the reason.
struct ScriptCompileError {
  String message;
  String functionName;
  int line = 0;
};

// A global script variable at a fixed address (its node class comes later;
// until then tests and callers register values here).
struct ScriptGlobal {
  String name;
  int type;
  void* address;
};
std::vector<ScriptGlobal>& scriptGlobals();

// Compiles every function into the code buffer and links it. On failure no
// function is compiled (each writes back its text) and the buffer is left
// writable and unlinked; the first error is reported.
// Only the first callableCount functions (all when it is -1) can be called
// by name from script code.
bool compileAllScripts(const std::vector<Function*>& functions, ScriptCompileError* error = nullptr,
                       int callableCount = -1);

// Reads a function's head (return type, name, parameters) from its text and
// sets bodyStart just after the body's opening brace and its line end.
void parseFunctionHead(Function& function, const String& text, int& pos);

// Whether the identifier at pos is word followed by a non-identifier character;
// then pos moves past it.
bool matchKeyword(const String& text, int& pos, const char* word);
