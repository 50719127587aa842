#pragma once

// Registers the node classes of nodes/ with the node factory, and the generic node for the types
// that have no class.
void registerNodesNodeClasses();
