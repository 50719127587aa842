#pragma once

// The lines of compiled script functions that bind a track to what it drives: "a.f = b.g;", a field
// of track b driving field f of node a.

#include "core/values.h"

class Function;
class Node;
class W_Field;
struct CodeLine;

// The field word a compiled line "a.f = ..." assigns to: a field word then the assignment; null for
// a line of another shape.
W_Field* fieldAssignedBy(const Function& function, const CodeLine& line);
// The two field words of a compiled line "a.f = b.g": a field word, the assignment, a field word.
// False for a line of another shape.
bool matchFieldAssignLine(const Function& function, const CodeLine& line, W_Field*& target, W_Field*& source);

// With D = node's rotation times q, every key k of an OrientationInterpolator that a line of the
// function binds to the node becomes D^-1 k q, the lines and keys taken from the last.
void rotateOrientationKeysOf(Function& function, Node& node, const Rotation& q);
// The same for every script function under root.
void rotateOrientationKeysUnder(Node* root, Node* node, const Rotation& q);
