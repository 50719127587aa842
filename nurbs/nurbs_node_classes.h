#pragma once

// Registers the node classes of nurbs/ with the node factory.
void registerNurbsNodeClasses();
