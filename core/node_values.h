#pragma once

// Node values as text: node lists as scene text, node references as C++.

#include "core/array.h"
#include "core/ptr.h"
#include "core/string.h"

class Node;

// An MFNode value as scene text: one node alone as its own text; any other
// count as g_listOpen, each node on a line of its own, g_listClose. An empty
// entry is written as NULL.
void writeNodeList(String& out, const M_<Ptr<Node>>& list);

// Whether an export may write this AvatarSocket: always while the program has
// not joined a multi-user world; once joined, only with the avatar's own
// net-save permission.
bool avatarMayBeExported(const Node* avatar);

// The C++ name of a node: its DEF name as an identifier, or for a node without
// one 'n' and the 16 hex digits of its address.
void appendCppNodeName(String& out, const Node& node);
// 0 for no node, otherwise the node's name.
void appendCppNodeExpression(String& out, const Node* node);
// The node's construction code, then target=name (target=0 for no node).
void appendCppNodeAssignment(String& out, const String& target, Node* node, int passThrough);
// Per node of the list its construction code and target+=name, the statements
// joined by ";" and a line feed (the caller ends the last). Empty entries are
// passed over; an empty list writes nothing.
void appendCppNodeListAssignment(String& out, const String& target, const M_<Ptr<Node>>& list,
                                 int passThrough);
