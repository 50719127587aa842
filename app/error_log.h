#pragma once

// The debug-log lines of an error thrown by the model code: the failing object is thrown as a
// pointer to itself (an array, a String, a Field, a Node).

#include <exception>

#include "core/array.h"
#include "core/string.h"

// The lines the thrown error stands for, for example "error in M_Vec2f" and "Exception in M_ class.".
M_<String> thrownErrorLines(std::exception_ptr error);

// Appends the lines of the error being handled (call it inside a catch block).
void logCurrentError();

// Runs the step; a throw is logged, the user is told the step failed, and the program goes on.
// Answers false when the step threw.
template <class Step>
bool runGuarded(const char* what, Step step);

void reportGuardedFailure(const char* what);

template <class Step>
bool runGuarded(const char* what, Step step) {
  try {
    step();
    return true;
  } catch (...) {
    logCurrentError();
    reportGuardedFailure(what);
    return false;
  }
}
