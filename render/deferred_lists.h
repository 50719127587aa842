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

// The lists of the frame being drawn (editor state).
struct DeferredDrawLists {
  M_<TransparencyList> transparencyList;
  M_<AlphaChanList> alphaChanList;
  M_<RenderLast> renderLast;
};
extern DeferredDrawLists g_deferredDraws;
// The design names of its members.
inline auto& g_transparencyList = g_deferredDraws.transparencyList;
inline auto& g_alphaChanList = g_deferredDraws.alphaChanList;
inline auto& g_renderLast = g_deferredDraws.renderLast;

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
