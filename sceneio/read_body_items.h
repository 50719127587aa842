#pragma once

// The items that every node body reader shares: a ROUTE statement, a declared
// field followed by its value or IS, and the handling of a word that is
// neither.

#include "core/array.h"
#include "core/node.h"
#include "core/string.h"

class Properties;

// Reads a ROUTE statement or a declared field with its value at pos; false,
// with pos unmoved, when the word there is neither.
bool readRouteOrDeclaredField(Node* node, M_<Properties>& declarations, const String& text, int& pos);

// A word of a body that names no field of the node's type: an older field
// name of the type, read with its value, or a failed read.
void readUnknownBodyWord(Node* node, const String& text, int& pos);

// Whether a PROTO of that name is known to the read (declared in its file or a body being read,
// or by an earlier read); kept with the read's PROTO types in sceneio/read_node.cpp.
bool protoInScopeOfRead(const String& name);
