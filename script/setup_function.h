#pragma once

// Runs a build's setup function before the build itself.

class Node;

// Runs the compiled code of the setup function; a function that has no compiled
// code, a node that is no function, or none, does nothing.
void runSetupFunction(Node* setup);
