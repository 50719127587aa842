#pragma once

// What a pick hands down the scene in Node::pickTraverse (the pick operation, also spelled
// Node::pick): the world matrix and the inverse world matrix of the node's place in the tree, and the
// TouchSensor of the nearest grouping node above (none when that group has no sensor). The walk
// stops as soon as a pick has set pickedNode.

#include "core/values.h"

class Node;

struct PickData {
  Matrix world;
  Matrix inverseWorld;
  // The TouchSensor child of the nearest grouping node above; not counted.
  Node* sensor = nullptr;
};

// What the current pick found (not counted). Its passes clear it at their start; the handle hit
// test and the triangle and vertex picks set it; a set pickedNode ends the pick walk.
extern Node* pickedNode;
// The node whose handles the view currently shows (set when a visual aid is shown).
extern Node* shownAid;
