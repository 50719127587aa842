#include "script/event_binding.h"

// The runtime drives no members until script binding exists; nothing to bind.
void bindScriptEvents(Node*) {}

// Naming and linking wait for the script compiler.
void makeEventHandler(Function*, const char*) {}
