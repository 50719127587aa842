#pragma once

// Node statements of the scene language, as the field readers need them: one
// node (DEF, USE, a type name, a PROTO name, or NULL), a ROUTE statement after
// its keyword, and a run of statements into a node list.

#include "core/array.h"
#include "core/ptr.h"
#include "core/string.h"

class Node;

// One node at pos; an empty pointer for "NULL".
Ptr<Node> readNode(const String& text, int& pos);
// The rest of a ROUTE statement after the keyword: "a.b TO c.d".
void readRouteStatement(const String& text, int& pos);
// Statements up to ']' when bracketed, one statement otherwise; each node read
// is appended to dest.
void readNodeStatements(M_<Ptr<Node>>& dest, const String& text, int& pos, bool bracketed);
