#pragma once

// What the 3D view's picks found: the pick walk of the scene, the handle hit tests and the presses
// leave their find here, and the press hands it on as its result.

#include "core/array.h"
#include "core/values.h"

class Art;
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
  // The camera matrix as the last view change left it; the mouse handlers project with it.
  Matrix cameraMatrix;

  // The triangle pick's result, written together by a hit (view/triangle_pick.h): the part whose
  // triangle list held the hit triangle, the triangle, the chosen corner 0..2 (with Alt held the
  // chosen edge), the corner's vertex index in its owner part, the view-space depth of the hit
  // (larger is nearer the eye), the point (mouse view x, mouse view y, hit depth) and the corner's
  // view position.
  Art* part = nullptr;
  int triangle = 0;
  int corner = 0;
  int cornerVertex = 0;
  float depth = 0;
  Vec3<float> point;
  Vec3<float> cornerViewPosition;

  // The vertex pick's buffers (view/vertex_pick.h): for each vertex the index of its matrix in
  // matrices, the group matrices (model coordinates to model space); set when a vertex is grabbed in
  // poly-edit mode while an Anim is active (the release clears it).
  M_<int> vertexMatrix;
  M_<Matrix> matrices;
  bool animVertexGrab = false;
};
extern PickState g_pick;

// The design's names of the pick's fields (members of g_pick).
inline Node*& pickedNode = g_pick.node;
inline Viewpoint*& pickedViewpoint = g_pick.viewpoint;
inline Quiltex*& pickedModel = g_pick.model;
inline Matrix& pickWorldMatrix = g_pick.world;
inline Matrix& pickInverseWorldMatrix = g_pick.inverseWorld;
inline Matrix& cachedCameraMatrix = g_pick.cameraMatrix;
inline Art*& pickedPart = g_pick.part;
inline int& pickedTriangle = g_pick.triangle;
inline int& pickedCorner = g_pick.corner;
inline int& pickedCornerVertex = g_pick.cornerVertex;
inline float& pickDepth = g_pick.depth;
inline Vec3<float>& pickedPoint = g_pick.point;
inline Vec3<float>& pickedCornerViewPosition = g_pick.cornerViewPosition;
inline M_<int>& pickVertexMatrix = g_pick.vertexMatrix;
inline M_<Matrix>& pickMatrices = g_pick.matrices;
inline bool& animVertexGrab = g_pick.animVertexGrab;
