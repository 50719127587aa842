#pragma once

// The records of a part's surface.
//
// S_Triangle: one triangle of a part, three corners in winding order (swapping
// corners 1 and 2 reverses the face). Each corner names the part that owns its
// vertex (usually the part holding the triangle, but it may be a part later in
// the model's depth-first order: a triangle can bridge two parts), the vertex
// index in that part's coord list, and the index of the corner's colour or
// texture coordinate in the effect that colours the triangle (-1 when unset).
// A new triangle is all zero. The owner is a 32-bit handle (model/part_handle.h):
// a corner takes 12 bytes, a triangle 36.
//
// Link: ties one patch control point to a point on an edge of a face group of
// the model's control-cage table, so that the point follows the cage.
//
// CtrlPolyPoint: one entry of a model's control-cage table (model/cage_table.h
// gives the layout): a control point named by patch and point index, and the
// length of the run the entry belongs to.

#include <cstdint>

#include "model/part_handle.h"

class Art;
class NurbsPatch;

struct S_Corner {
  PartHandle owner;
  int vertex = 0;
  int effectIndex = 0;
};

struct S_Triangle {
  S_Corner corners[3];
};

// Also known as S_Triangle::firstOwner: of the three corner owners, the one first in the model's
// flat part list (an earlier corner wins a tie). A corner without a part throws ModelError.
Art& firstOwner(const S_Triangle& triangle);

struct Link {
  // Null while the link is unresolved.
  NurbsPatch* patch = nullptr;
  // The control point in the patch; while unresolved, its index in the model's cp list.
  int point = 0;
  // The head entry of a cage vertex group in the cage table; its run length is the group's size.
  int groupStart = 0;
  // The member of the group where the edge starts.
  int groupOffset = 0;
  // 0 at member groupOffset, 1 at the next member of the group.
  float t = 0;
};

struct CtrlPolyPoint {
  NurbsPatch* patch = nullptr;  // not owned; none in an empty slot
  uint16_t index = 0;           // the point's index in the patch's lists
  int16_t run = 0;              // the run's length; 0 for an empty slot
};
