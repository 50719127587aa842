#pragma once

// The Bezier effects: generators that deform a part's points along a Bezier control curve drawn by
// the user (effects/bezier_curve.h).
//   BezierScale        scales across its axis by a height profile (x the factor);
//   BezierCircumScale  scales the distance from its axis by an outline drawn around the origin;
//   BezierShift        shifts sideways by a height profile, falling off over the decays;
//   BezierTwist        turns about its axis by a height profile (x in whole turns);
//   BezierBend         carries an upright column along a 3D curve;
//   BezierTape         lays a strip or disc along its profile by arc length (a lathe generator);
//   BezierLathe        turns a parameter grid into the surface of revolution of its profile (a lathe
//                      generator; the integer part of a parameter is the segment, the fraction the
//                      Bezier parameter within it).
//
// Setting point, fix, location or orientation updates the node, which rebuilds the curve's samples
// and tables; nopfs and the shape values are read at the next apply. Without control points a node
// keeps empty tables and its apply leaves the points alone (the lathe alone refuses: it has no
// segment to evaluate).

#include "core/field.h"
#include "core/node.h"
#include "effects/bezier_curve.h"
#include "nodes/deformers.h"

// A node with a Bezier control curve in its point, fix and nopfs fields.
template <class Base, class P>
class BezierNode : public Base, public BezierCurve<P> {
 public:
  Node::TMF<P, Multiple> point{this};
  Node::TMF<bool, Multiple> fix{this};
  FD<int, Multiple> nopfs;

 protected:
  void bindCurve(M_<int>& selection) { this->bindLists(&point.value, &selection, &fix.value, &nopfs.value); }
};

// A curve placed by location and orientation: toWorld rotates then translates, toLocal undoes it.
template <class P>
class PlacedBezierNode : public BezierNode<VisualGeneratorNode, P> {
 public:
  Node::TSF<Vec3<float>, Single> location{this, Vec3<float>{0, 0, 0}};
  Node::TSF<Rotation, Single> orientation{this, Rotation{}};

 protected:
  void updateFrame() {
    DeformerPlacement placement;
    placement.updatePlacement(location.value, orientation.value);
    this->toWorld = placement.toWorld;
    this->toLocal = placement.toLocal;
  }
};

// Scale, CircumScale, Shift and Twist: a 2D profile whose heights count from its first point.
class BezierProfileNode : public PlacedBezierNode<Vec2<float>> {
 public:
  // The frame, the frame shifted to the first point's height, then the curve's tables.
  void update() override;

  // baseToWorld = Ty(y0) R T and baseToLocal = T(-location) R^-1 Ty(-y0), y0 the first point's height.
  Matrix baseToWorld;
  Matrix baseToLocal;

 protected:
  // The table the profile is looked up in.
  void (Bezier::*keyTable)() = &Bezier::buildHeightTable;
  // The profile's x at height y above the first point.
  float profileAt(float y) const;
};

class BezierScale : public NodeClass<BezierScale, BezierProfileNode, NodeTypeId::BezierScale, 13, 1>,
                    public ScaledSides {
 public:
  BezierScale();
  // A switched-on side is scaled by the profile's x over its reference value; a vertex no side
  // scales keeps its exact value, and so does a side whose reference value is 0.
  void apply(M_<Vec3<float>>& list, int first) override;
};

class BezierCircumScale
    : public NodeClass<BezierCircumScale, BezierProfileNode, NodeTypeId::BezierCircumScale, 7, 1> {
 public:
  BezierCircumScale();
  // Each vertex's distance from the axis is scaled about the circle centerOffset by the outline's
  // distance at the vertex's angle, relative to level; nothing moves while level equals
  // centerOffset, and a vertex on that circle or on the axis stays.
  void apply(M_<Vec3<float>>& list, int first) override;

  FD<float, Single> centerOffset{0};
  FD<float, Single> level{1};
};

class BezierShift : public NodeClass<BezierShift, BezierProfileNode, NodeTypeId::BezierShift, 7, 1> {
 public:
  BezierShift();
  // A vertex within the decay of its side of the axis moves along x by the profile's x times a
  // raised cosine of its distance; a side whose decay is 0 is left alone.
  void apply(M_<Vec3<float>>& list, int first) override;

  FD<float, Single> negDecay{1};
  FD<float, Single> posDecay{1};
};

class BezierTwist : public NodeClass<BezierTwist, BezierProfileNode, NodeTypeId::BezierTwist, 5, 1> {
 public:
  BezierTwist();
  // Every vertex turns about the local y axis by the profile's x in whole turns.
  void apply(M_<Vec3<float>>& list, int first) override;
};

class BezierBend : public NodeClass<BezierBend, PlacedBezierNode<Vec3<float>>, NodeTypeId::BezierBend, 5, 1> {
 public:
  BezierBend();
  // The frame relative to the first point, then the curve sampled by 3D arc length.
  void update() override;
  // A vertex at height t above the first point goes to the curve point at arc length t, its
  // horizontal offset turned to stay across the curve there.
  void apply(M_<Vec3<float>>& list, int first) override;

  // bendToWorld = R T(location - p0), bendToLocal = T(-location) R^-1 T(-p0).
  Matrix bendToWorld;
  Matrix bendToLocal;
};

class BezierLathe
    : public NodeClass<BezierLathe, BezierNode<LatheNode, Vec2<float>>, NodeTypeId::BezierLathe, 3, 1> {
 public:
  BezierLathe();
  // fix and nopfs, then the start of every segment; the lathe evaluates its segments directly.
  void update() override;

  // Points last first. (x, y): the angle about y from +z towards +x and the curve parameter; y at or
  // past the segment count takes the curve's end. In a branch join the distance from the axis is the
  // parameter and each point keeps its angle; a point on the axis gets y 0. A parameter at or below
  // -1 (or none at all) throws segmentStarts.
  void apply(M_<Vec3<float>>& list, int first) override;
  // 0: the lathe keeps no segment lengths.
  float distanceAt(int i) override;
  // Rings at equal parameter steps of each segment; a band count of 0 becomes 16, and the count list
  // is sized to the segments.
  M_<float>& bandDistances(M_<int>& bands, M_<float>& boundaries, M_<float>& lengths) override;
  void joinStep(M_<Ptr<Node>>& generators, LatheJoin& join) override;

  // The profile point at parameter s (segment and fraction, clamped at the end).
  Vec2<float> profileAt(float s) const;

  M_<int> segmentStarts;
};

class BezierTape
    : public NodeClass<BezierTape, BezierNode<LatheNode, Vec2<float>>, NodeTypeId::BezierTape, 3, 1> {
 public:
  BezierTape();
  // The curve sampled by arc length.
  void update() override;

  // Points last first: (x, y) with y a length along the profile becomes (x, height, radius); in a
  // branch join the distance from the axis is the length and each point keeps its angle.
  void apply(M_<Vec3<float>>& list, int first) override;
  // The whole arc length.
  float distanceAt(int i) override;
  // Rings at equal parameter steps of each segment, measured as arc lengths.
  M_<float>& bandDistances(M_<int>& bands, M_<float>& boundaries, M_<float>& lengths) override;
  void joinStep(M_<Ptr<Node>>& generators, LatheJoin& join) override;
};

// The BezierLathe shared by the cone builds for their side profile.
BezierLathe& sharedProfileLathe();
