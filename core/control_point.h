#pragma once

// One selected control point: the patch node and the index of the point in it.

class Node;

struct ControlPoint {
  Node* node = nullptr;
  int index = 0;
};
