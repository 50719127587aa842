#pragma once

// BezierPatch: a generator that maps points laid out by (u, v) parameters onto a surface of rational
// tensor-product Bezier patches arranged on a grid of unit cells (zones). Patch i covers the cell
// zone[i] and has dim[i] = (du, dv) control points along u and v, stored row by row in point (with
// one weight each) after the points of the patches before it. A point's integer parts pick the cell,
// its fractions the position in that cell's patch.
//
// Feedback: the parameter node that the projection edit reads while projecting (its multiply
// factors and the part it takes them from).

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "nodes/deformers.h"

class Art;

class BezierPatch : public NodeClass<BezierPatch, VisualGeneratorNode, NodeTypeId::BezierPatch, 5, 5> {
 public:
  // One flat bilinear patch over the unit square: (-0.5, 0, 0) to (0.5, 1, 0).
  BezierPatch();

  // Weights reset to 1 when their count differs from the points'; then the zone grid, the start of
  // every patch and the patch of every link. dim and zone entries that are negative (or no number), do not
  // fit the point list or make an unbounded grid are reported (debug log, naming the node) and leave the
  // patch invalid: apply then leaves the points alone.
  void update() override;

  // Each point from the last to the first becomes the surface point at its (u, v); the third
  // coordinate is not read. A parameter past the grid takes its edge. On an empty cell a point on
  // the cell's left edge takes the cell to its left (u 1), one on its lower edge the cell below
  // (v 1); a point still without a patch throws patchStart.
  void apply(M_<Vec3<float>>& list, int first) override;

  // The dim handler: with control points it edits the selected patch (element 3 of the edit state)
  // by one row or column, whichever the new list's entry for that patch changes first: a column or
  // row of midpoints goes in after the selected point's (before the last when that is selected), or
  // the selected one is removed. The other patches keep their points. Without control points the
  // list is taken whole. The patch is updated either way.
  void setDim(const M_<Vec2<float>>& newDim);

  bool valid() const { return isValid; }

  Node::TMF<Vec3<float>, Multiple> point{this};
  Node::TMF<float, Multiple> weight{this};
  FD<int, Multiple> link;
  OnSet<BezierPatch, Vec2<float>, Multiple, &BezierPatch::setDim> dim{this};
  Node::TMF<Vec2<float>, Multiple> zone{this};

  int gridWidth = 0;
  int gridHeight = 0;
  M_<int> zoneMap;     // per cell: the patch covering it, or -1
  M_<int> patchStart;  // per patch: its first control point
  M_<int> linkPatch;   // per link entry: the patch holding that control point

 private:
  // Whether dim and zone describe patches inside the point list on a bounded grid.
  bool checkLayout(String& fault) const;
  Vec3<float> surfacePoint(int patch, float fu, float fv) const;

  bool isValid = false;
};

class Feedback : public NodeClass<Feedback, Node, NodeTypeId::Feedback, 3, refusesElementIndex> {
 public:
  Feedback() { setFields(&multiply, &from, &source); }

  // The source as a part; none when it holds no part.
  Art* sourcePart() const;

  FD<Vec2<float>, Single> multiply{Vec2<float>{.5f, .5f}};
  FD<int, Single> from{0};
  FD<Ptr<Node>, Single> source;
};
