#pragma once

// Runs a build's setup function before the build itself.

class Node;

// Calls the setup function as an event handler without arguments: a node that is no function, or
// none, does nothing; one not compiled yet is passed over; a run ending in a script error, or a
// function declaring parameters, is logged once until the next compile and the build goes on.
void runSetupFunction(Node* setup);
