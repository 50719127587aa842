#pragma once

// The index lists a scene file gives its geometry, checked once the scene is read: every entry
// must name one of the points, colours, normals or texture coordinates it indexes. Lists the
// program derives again after the load (a model's mesh and patch points) are checked where they
// are decoded instead.

#include "core/string.h"

class Node;

// The node's type name and DEF name ("(unnamed)" without one), as messages about a file name it.
String nodeLabel(Node& node);

// Throws a ModelError naming the node, the list, the entry and its value when the node is an
// indexed geometry or a patch outside a model whose index list names a value it does not hold.
void checkIndexListsOfFile(Node& node);
