#pragma once

// The program's single global nodes: the open scene, the option and tool nodes
// whose panels the commands open, the scratch and gizmo nodes the renderer and
// the visual aids build from. They are made once before start-up, in a fixed
// order, and released in the reverse order when the program ends. A node whose
// type has no class in this version is not made (the option nodes of the setup
// file are made as generic nodes of their type, which the file can replace).

#include "core/node.h"
#include "core/node_type_ids.h"

// Makes the open scene and every global node, each holding one counted reference.
void createGlobalObjects();

// Drops the references in the reverse order of creation.
void releaseGlobalObjects();

// The index-th global node of the type; null when none was made.
Node* globalObject(NodeTypeId type, int index = 0);
