#pragma once

// What the 3D view's picks found: the pick walk of the scene, the handle hit tests and the presses
// leave their find here, and the press hands it on as its result.

#include "core/values.h"

class Node;
class Quiltex;
class Viewpoint;

struct PickState {
  // What the current pick found (not counted). Its passes clear it at their start; the handle hit
  // test and the triangle and vertex picks set it; a found node ends the pick walk.
  Node* node = nullptr;
  // The Viewpoint found by the last hover pass (not counted).
  Viewpoint* viewpoint = nullptr;
  // The model the last pick of the scene asked last: the one hit when the find is a part (not
  // counted).
  Quiltex* model = nullptr;
  // The matrices with which the last model (or Viewpoint) was asked to pick.
  Matrix world;
  Matrix inverseWorld;
};
extern PickState g_pick;

// The design's names of the pick's fields (members of g_pick).
inline Node*& pickedNode = g_pick.node;
inline Viewpoint*& pickedViewpoint = g_pick.viewpoint;
inline Quiltex*& pickedModel = g_pick.model;
inline Matrix& pickWorldMatrix = g_pick.world;
inline Matrix& pickInverseWorldMatrix = g_pick.inverseWorld;
