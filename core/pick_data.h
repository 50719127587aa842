#pragma once

// What a pick hands down the scene in Node::pickTraverse (the pick operation, also spelled
// Node::pick): the world matrix and the inverse world matrix of the node's place in the tree, and the
// TouchSensor of the nearest grouping node above (none when that group has no sensor), and where the
// pick leaves what it found. The walk stops as soon as a pick has found a node.

#include "core/values.h"

class Node;

struct PickData {
  Matrix world;
  Matrix inverseWorld;
  // The TouchSensor child of the nearest grouping node above; not counted.
  Node* sensor = nullptr;
  // What the pick found: cleared by the pass that starts the walk, set by the model and Viewpoint
  // picks; none for a walk that finds nothing.
  Node** found = nullptr;

  // A node was found: the walk goes no further.
  bool ended() const { return found && *found; }
};
