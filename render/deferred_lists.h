#pragma once

// Drawables that must not be drawn where the traversal meets them: transparent shapes, shapes
// whose texture has an alpha channel, and models whose x-ray skeleton is drawn over everything.
// Drawing code appends a record; the frame draws each list after the scene, last record first,
// and empties it, keeping its capacity.

#include "core/array.h"
#include "core/values.h"

class Node;

struct RenderRecord {
  // Not counted: the node stays alive until the end of the frame that appended it.
  Node* node = nullptr;
  Matrix world;
  Vec3<float> scale{0, 0, 0};
};

struct TransparencyList : RenderRecord {};
struct AlphaChanList : RenderRecord {};
struct RenderLast : RenderRecord {};

extern M_<TransparencyList> g_transparencyList;
extern M_<AlphaChanList> g_alphaChanList;
extern M_<RenderLast> g_renderLast;

template <class Record>
void appendRecord(M_<Record>& list, Node* node, const Matrix& world, const Vec3<float>& scale) {
  Record record;
  record.node = node;
  record.world = world;
  record.scale = scale;
  list.append(record);
}

// Draws the three lists with their render states and empties them.
void drawDeferredLists();
