#pragma once

// The push buttons of the creation tools' nodes (nodes/creation_tools.h): done ends the tool in
// progress (the edit state's reset ends every tool), palette opens the palette window.

class Node;

// True when the action was a creation tool's.
bool runCreationToolAction(Node* node, int action);
