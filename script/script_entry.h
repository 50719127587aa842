#pragma once

// Calling compiled script code from the program. The entry switches to the
// script's own machine stack and value stack (each with a guard page below
// it), saves the registers the program relies on, copies the arguments into
// the callee's parameter slots, reserves its frame, calls it and comes back,
// also when the script ends early with an error: no C++ exception ever
// crosses generated code.

#include <vector>

#include "core/node.h"
#include "core/ptr.h"
#include "core/string.h"

class Function;

struct ScriptCallResult {
  int error = 0;  // a ScriptError; 0 when the call returned normally
  // The bytes the function left on the value stack (its result, if any).
  std::vector<unsigned char> value;
  // The returned value of a NodePtr or String function (value then holds its pointer).
  Ptr<Node> node;
  String text;
};

// The limits of a script call (editor state).
struct ScriptRunLimits {
  // Back-edges a call may take before it is ended as running too long.
  long long loopBudget = 100000000;
};
extern ScriptRunLimits g_scriptRunLimits;
// Its member under its older name.
inline auto& g_scriptLoopBudget = g_scriptRunLimits.loopBudget;

// Calls a compiled, linked function. args holds the parameters' values one
// after another in declaration order, each taking parameterSlotBytes (a list
// parameter: the list's address; a NodePtr its Node*, a String the address of
// a String); argBytes must match them. A
// function that is not compiled, a wrong argument size or a call made while
// another script call runs gives SE_RoutineFailed without running anything.
ScriptCallResult callScriptFunction(Function& function, const void* args = nullptr, int argBytes = 0);

// Statement-level limits that the compiler checks against.
constexpr int kMaxStatementValueBytes = 4096;
constexpr int kMaxFrameBytes = 16384;
constexpr int kMaxPushedArgumentBytes = 16384;
