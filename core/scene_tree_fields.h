#pragma once

// Which fields the scene tree walks, and how many rows a walk of a scene makes: one per node
// reached through those fields, a node met again (a USE) giving one row without its children.

#include <cstdint>

class Node;

// Field i of the node is walked when it is SFNode or MFNode and its declaration is not DISABLE.
// A Properties list shorter than the fields throws as Node::propertiesAt does.
bool isSceneTreeField(Node& node, int i);

// The rows the scene tree makes for the root, counted without making them. Counted against the
// read's memory budget as it walks (core/read_budget.h).
std::uint64_t countSceneTreeRows(Node& root);
