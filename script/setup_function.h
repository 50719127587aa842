#pragma once

// Runs a build's setup function before the build itself.

class Node;

// Runs the compiled code of the setup function. A node that is no function,
// or none, does nothing; a function that is not compiled, or a run that ends
// early, is logged.
void runSetupFunction(Node* setup);
