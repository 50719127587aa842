#pragma once

// Which fields the scene tree walks, and how many rows a walk of a scene makes: one per node
// reached through those fields, a node met again (a USE) giving one row without its children.
// The rows are made when they are read; what the tree keeps is an entry per listed node and a
// number per row.

#include <cstdint>

class Field;
class Node;

// Field i of the node is walked when it is SFNode or MFNode and its declaration is not DISABLE.
// A Properties list shorter than the fields throws as Node::propertiesAt does.
bool isSceneTreeField(Node& node, int i);
// The same for the node's field i already at hand.
bool isSceneTreeField(Node& node, int i, const Field& field);

struct SceneTreeCount {
  std::uint64_t rows = 0;
  std::uint64_t nodes = 0;  // the distinct nodes listed
};
// The rows the scene tree lists for the root and the nodes it keeps an entry for, counted without
// making them. Counted against the read's memory budget as it walks (core/read_budget.h).
SceneTreeCount countSceneTreeRows(Node& root);
// The most rows a scene tree can number, and about what the tree keeps per listed node.
inline constexpr std::uint64_t kMostSceneTreeRows = 0x7FFFFFFE;
inline constexpr std::uint64_t kSceneTreeBytesPerNode = 128;
// What the tree keeps per row besides: the listed child the row stands for.
inline constexpr std::uint64_t kSceneTreeBytesPerRow = 4;
