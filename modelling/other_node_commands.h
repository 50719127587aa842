#pragma once

// What the poly-mesh keys do when the selection is a node of another kind than a part: patches,
// hair locks, Bezier patches and subdivisions answer the same keys with commands of their own.

class Node;

// Runs the command of the node's kind that the key names, or logs that it is not available;
// command is the key's command name.
void runOtherNodeCommand(const char* command);
