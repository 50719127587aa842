#pragma once

// Binds a node's script members (its event-handler functions and the fields the
// runtime drives) to the script runtime; called from the export walk.

class Node;

void bindScriptEvents(Node* node);
