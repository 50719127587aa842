#pragma once

// Registers every node class of the program with the node factory, once at start-up beside
// registerNodeTypes(), before any node is made by type id. Calling it again changes nothing.
void registerProgramNodeClasses();
