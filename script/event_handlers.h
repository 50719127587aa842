#pragma once

// Script functions as event handlers: binding a function to a node's handler field, and the
// program's calls into compiled handlers (the sensors, the animation step, "initialize").

#include "core/string.h"

class Function;

// The function's text as it stands: printed from its words while compiled, else as read or edited
// (without a last line feed).
String functionTextAsItStands(Function& function);

// Makes the function the handler of the named event: its head becomes "void <event>(...)" with
// the parameters the event passes ("onFrame": float v; "on_fraction_changed": float v, double t;
// "onRot": Rotation v; the others keep the parameters they declare). Until the scripts are compiled
// again the handler does nothing. A member function joins the scene's member functions.
void bindEventHandler(Function& function, const char* eventName);

// Calls a compiled handler: each declared parameter (bool, int, float or double) takes the value
// of its position. A handler that is not compiled is passed over. One that takes parameters the
// event does not give, or that ends in a script error, is named in the debug log with the reason,
// once until it is compiled again; the caller goes on either way. False when nothing ran to its end.
bool callEventHandler(Function& function, const double* values, int count);

// Calls every compiled function named "initialize" without arguments, once per scene-tree row that
// lists it (a function used twice runs twice), first row first.
void runInitializeFunctions();
