#pragma once

// Binds a node's script members (its event-handler functions and the fields the
// runtime drives) to the script runtime; called from the export walk.

class Node;

void bindScriptEvents(Node* node);

class Function;

// Makes the function the handler of the named event (void return type) and links
// the scene's scripts again.
void makeEventHandler(Function* function, const char* eventName);
