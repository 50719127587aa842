#pragma once

// The coordinate effects: SurfaceGenerator (a list of generators run over a
// surface's points) and SurfaceTransform; the circular-arc family CCLathe,
// CCBend, CCScale, CCTranslate and CCRingScale; the elliptic-arc family
// ECLathe, ECSyncBend, ECScale, ECShift, ECTwist, ECBend and the EvolveCoord
// build, which blends whole parts.
//
// A chain of circular arcs is given by two lists: curve holds the start angle
// and then one angle change per segment, distance one arc length per segment.
//
// The placed effects have a location and an orientation. Setting either
// recomputes the placement (toWorld: local frame to part) and its inverse
// (toLocal) together, so a deformation moves points into the local frame and
// back without inverting anything. The deformations themselves are the
// Generator operations of the effects layer; the curve fits are nodes/ec2.

#include "core/field.h"
#include "core/node.h"
#include "core/values.h"
#include "nodes/alathe.h"
#include "nodes/build.h"
#include "nodes/ec2.h"
#include "nodes/generator.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

// The Generator interface first, then the node, as every generator class is laid out.
class GeneratorNode : public Generator, public Node {};
class VisualGeneratorNode : public GeneratorNode, public VisualAid {};
class LatheNode : public ALathe, public Node, public VisualAid {};

// The placement of a deformer's local frame in the part, and its inverse; both
// the identity until the first location or orientation change or update.
class DeformerPlacement {
 public:
  // placement: rotate by orientation, then translate by location; inverse:
  // translate by minus location, then rotate by the inverse orientation.
  void updatePlacement(const Vec3<float>& location, const Rotation& orientation);
  void transformToLocal(M_<Vec3<float>>& points) const { Matrix::transformPoints(toLocal, points); }
  void transformToWorld(M_<Vec3<float>>& points) const { Matrix::transformPoints(toWorld, points); }

  Matrix toWorld;
  Matrix toLocal;
};

// The location or orientation field of a placed deformer: a set stores the value
// (a rotation passes on along its routes as every rotation field does, which
// AfterSet's plain store would not), then recomputes the owner's placement from
// both fields as they now stand.
template <class Owner, class T>
class PlacementField : public FD<T, Single> {
 public:
  explicit PlacementField(Owner* owner) : owner(owner) {}

  void set(const T& newValue) override {
    FD<T, Single>::set(newValue);
    owner->update();
  }

  Owner* owner;
};

// The offset along one axis of the end of segment n (n below 1 counts as 1) of
// a chain of circular arcs starting at angle curve[0]. A segment without an
// angle change is straight and adds its length times the cosine of its angle.
// A missing element throws its list (M_<float>*), at the first one read.
// The location and orientation every placed effect begins with; setting either
// updates the node, which recomputes the placement.
template <class Base>
class PlacedNode : public Base, public DeformerPlacement {
 public:
  void update() override { updatePlacement(location.value, orientation.value); }

  PlacementField<PlacedNode, Vec3<float>> location{this};
  PlacementField<PlacedNode, Rotation> orientation{this};
};

// The side switches and divisors of CCScale and ECScale: a switched-on side is
// scaled by the profile value over its divisor.
struct ScaledSides {
  FD<bool, Single> bNegX;
  FD<bool, Single> bPosX;
  FD<bool, Single> bNegZ;
  FD<bool, Single> bPosZ;
  FD<float, Single> negX{1};
  FD<float, Single> posX{1};
  FD<float, Single> negZ{1};
  FD<float, Single> posZ{1};
};

// Also known as arcChainTotalHeight: the height of the chain's end of segment n.
float ringCurveOffset(int n, M_<float>& distance, M_<float>& curve);

class SurfaceGenerator : public NodeClass<SurfaceGenerator, GeneratorNode, NodeTypeId::SurfaceGenerator, 1,
                                          refusesElementIndex> {
 public:
  SurfaceGenerator() { setFields(&generator); }

  // Clears g_branchJoinMode, then runs each generator of the list over the
  // points, in list order; an entry that is not a generator is skipped.
  void apply(M_<Vec3<float>>& list, int first) override;

  FD<Ptr<Node>, Multiple> generator;
};

class CCLathe : public NodeClass<CCLathe, LatheNode, NodeTypeId::CCLathe, 4, 2> {
 public:
  // A length change is a value change: the list is resized (new elements 0) and
  // then set as a whole.
  class Curve : public FD<float, Multiple> {
   public:
    explicit Curve(CCLathe* owner) : owner(owner) {}
    void setLength(int n) override;
    CCLathe* owner;
  };

  CCLathe() { setFields(&curve, &distance, &baseRad, &autoClose); }

  // Lathe parameters (angle, distance along the chain) from first on become
  // points of the surface of revolution; in a branch join every point keeps its
  // direction around the axis and moves onto the surface. The last arc is walked
  // to twice its length; both lists are as they were afterwards, errors too.
  void apply(M_<Vec3<float>>& list, int first) override;
  // distance[0] + ... + distance[i] (i clamped to the last); 0 below 0.
  float distanceAt(int i) override;
  M_<float>& bandDistances(M_<int>& bands, M_<float>& boundaries, M_<float>& lengths) override;
  // With autoClose, the last segment is made to end on the axis at chain angle
  // pi/2 (the values are written straight into the lists).
  void recomputeCurve() override;
  void joinStep(M_<Ptr<Node>>& generators, LatheJoin& join) override;

  Curve curve{this};
  FD<float, Multiple> distance;
  FD<float, Single> baseRad;
  FD<bool, Single> autoClose;

  // The height the chain starts at (its reversed copy starts where this one ends).
  float baseHeight = 0;

  // One arc of the profile: its centre, its start point minus the centre, its end point and its
  // angle.
  struct Segment {
    float centerX, centerY, startOffsetX, startOffsetY, endX, endY, angle;
  };
  // The profile's arcs, rebuilt from curve, distance and baseRad by rebuildSegments
  // (nodes/cc_lathe_profile.cpp): the first one is the start point (baseRad, 0) itself.
  M_<Segment> segments;
  void rebuildSegments();
  // Fits arc k of the profile through the dragged point (x, y) of the profile plane, writing
  // curve[k] and distance[k - 1] directly (the caller rebuilds the lathe); k = 0 sets baseRad through
  // its field (not below 0). Holding Shift snaps a nearly straight arc to straight.
  void moveCurveVertex(int k, float x, float y);

  // Set while the selected vertex's direction handle (its arc angle) is the grabbed handle, rather
  // than the vertex itself; the press sets and clears it.
  int handleSelected = 0;
  // Where the aid last drew that direction handle, in the profile plane; the press tests it.
  Vec2<float> handlePoint{0, 0};
};

class CCBend : public NodeClass<CCBend, PlacedNode<VisualGeneratorNode>, NodeTypeId::CCBend, 5, 3> {
 public:
  CCBend() { setFields(&location, &orientation, &curve, &distance, &yAngle); }

  void apply(M_<Vec3<float>>& list, int first) override;

  FD<float, Multiple> curve;
  FD<float, Multiple> distance;
  FD<float, Multiple> yAngle;

  // The state of the bend's handles; the first places them along the chain.
  float handleState[4] = {0, 1, 0, 0};
};

class CCTranslate
    : public NodeClass<CCTranslate, PlacedNode<VisualGeneratorNode>, NodeTypeId::CCTranslate, 5, 2> {
 public:
  CCTranslate() { setFields(&location, &orientation, &baseRad, &curve, &distance); }

  void apply(M_<Vec3<float>>& list, int first) override;

  FD<float, Single> baseRad;
  FD<float, Multiple> curve;
  FD<float, Multiple> distance;
};

class CCScale : public NodeClass<CCScale, PlacedNode<VisualGeneratorNode>, NodeTypeId::CCScale, 13, 1>,
                public ScaledSides {
 public:
  CCScale() {
    setFields(&location, &orientation, &baseRad, &curve, &distance, &bNegX, &bPosX, &bNegZ, &bPosZ, &negX,
              &posX, &negZ, &posZ);
  }

  void apply(M_<Vec3<float>>& list, int first) override;

  FD<float, Single> baseRad{1};
  FD<float, Multiple> curve;
  FD<float, Multiple> distance;
};

class CCRingScale : public NodeClass<CCRingScale, PlacedNode<GeneratorNode>, NodeTypeId::CCRingScale, 11, 2> {
 public:
  CCRingScale() {
    setFields(&location, &orientation, &centerOffset, &baseRad, &curve, &distance, &autoEnd, &negX, &posX,
              &negZ, &posZ);
  }

  void apply(M_<Vec3<float>>& list, int first) override;

  FD<float, Single> centerOffset;
  FD<float, Single> baseRad{1};
  FD<float, Multiple> curve;
  FD<float, Multiple> distance;
  FD<float, Single> autoEnd{1};
  FD<float, Single> negX{1};
  FD<float, Single> posX{1};
  FD<float, Single> negZ{1};
  FD<float, Single> posZ{1};
};

class SurfaceTransform : public NodeClass<SurfaceTransform, GeneratorNode, NodeTypeId::SurfaceTransform, 3,
                                          refusesElementIndex> {
 public:
  SurfaceTransform() { setFields(&scale, &rotation, &translation); }

  // Scale, then rotation, then translation.
  void update() override { matrix.setTransform(translation.value, rotation.value, scale.value); }
  // Every point from the last down to first, by the matrix.
  void apply(M_<Vec3<float>>& list, int first) override;

  // Known in the handlers as Scale, Rotation2 and Translation.
  AfterSet<SurfaceTransform, Vec3<float>, Single, &SurfaceTransform::update> scale{this, {1, 1, 1}};
  AfterSet<SurfaceTransform, Rotation, Single, &SurfaceTransform::update> rotation{this};
  AfterSet<SurfaceTransform, Vec3<float>, Single, &SurfaceTransform::update> translation{this};

  Matrix matrix;
};

// The point and tangent fields of an elliptic-arc node: a set stores the value,
// then the owner updates (rebuilding its curve). A point list shorter than the
// tangent list cuts the tangents to it first.
template <class Owner>
class ECurvePoints : public FD<Vec2<float>, Multiple> {
 public:
  explicit ECurvePoints(Owner* owner) : owner(owner) {}
  void set(const M_<Vec2<float>>& newValue) override {
    value = newValue;
    if (value.count < owner->tangent.value.count) owner->tangent.value.resize(value.count);
    owner->update();
  }
  Owner* owner;
};
template <class Owner>
class ECurveAngles : public FD<float, Multiple> {
 public:
  explicit ECurveAngles(Owner* owner) : owner(owner) {}
  void set(const M_<float>& newValue) override {
    value = newValue;
    owner->update();
  }
  Owner* owner;
};

// What ECLathe and ECSyncBend share: the curve, its arc-length fit and the
// lathe operations.
class ECLatheNode : public ALathe, public Node, public EC2, public VisualAid {
 public:
  // Refits the curve when the points and angles agree in number and are not none.
  void update() override;
  float distanceAt(int i) override;
  M_<float>& bandDistances(M_<int>& bands, M_<float>& boundaries, M_<float>& lengths) override;
  M_<Vec2<float>>& controlCurvePoints() override { return point.value; }
  M_<float>& controlCurveAngles() override { return tangent.value; }
  ECurveAxes controlCurveAxes() override { return {&fit.semiX, &fit.semiY}; }

  // The reversed curve: points and angles last first, each angle turned round.
  void copyReversed(ECLatheNode& into) const;
  // The profile point at distance s: false when no segment holds s.
  bool profileAt(float s, Vec2<float>& radiusHeight) const;

  ECurvePoints<ECLatheNode> point{this};
  ECurveAngles<ECLatheNode> tangent{this};
  LatheECurve fit;
};

class ECLathe : public NodeClass<ECLathe, ECLatheNode, NodeTypeId::ECLathe, 2, 1> {
 public:
  ECLathe() { setFields(&point, &tangent); }
  // Every point, last first: lathe parameters (angle, distance) become points of
  // the surface of revolution; in a branch join a point keeps its direction
  // around the axis. A point whose distance lies on no segment is not moved.
  void apply(M_<Vec3<float>>& list, int first) override;
  void joinStep(M_<Ptr<Node>>& generators, LatheJoin& join) override;
};

class ECSyncBend : public NodeClass<ECSyncBend, ECLatheNode, NodeTypeId::ECSyncBend, 2, 1> {
 public:
  ECSyncBend() { setFields(&point, &tangent); }
  // Every point, last first: the distance (y, or z in a branch join) is laid
  // along the profile in y and z; x never changes.
  void apply(M_<Vec3<float>>& list, int first) override;
  void joinStep(M_<Ptr<Node>>& generators, LatheJoin& join) override;
};

// The placement and curve of ECScale, ECShift, ECTwist and EvolveCoord.
class ECurveNode : public EC2 {
 public:
  // Refits the curve when it has points.
  void rebuildCurve(const M_<float>& tangents);
  // The profile value at local height y: false when no segment holds y.
  bool profileAt(float y, float& value) const;
  ECurveAxes controlCurveAxes() override { return {&curve.semiX, &curve.semiY}; }
  ECurve curve;
};

// The fields every placed elliptic-arc node begins with: location, orientation,
// point and tangent; setting any of them updates the node.
template <class Base>
class PlacedECurveNode : public PlacedNode<Base>, public ECurveNode {
 public:
  // The placement, then the curve.
  void update() override {
    this->updatePlacement(this->location.value, this->orientation.value);
    rebuildCurve(tangent.value);
  }
  M_<Vec2<float>>& controlCurvePoints() override { return point.value; }
  M_<float>& controlCurveAngles() override { return tangent.value; }
  bool controlCurvePlacement(Vec3<float>& at, Rotation& turn) override {
    at = this->location.value;
    turn = this->orientation.value;
    return true;
  }

  ECurvePoints<PlacedECurveNode> point{this};
  ECurveAngles<PlacedECurveNode> tangent{this};
};

class ECScale : public NodeClass<ECScale, PlacedECurveNode<VisualGeneratorNode>, NodeTypeId::ECScale, 12, 1>,
                public ScaledSides {
 public:
  ECScale() {
    setFields(&location, &orientation, &point, &tangent, &bNegX, &bPosX, &bNegZ, &bPosZ, &negX, &posX, &negZ,
              &posZ);
  }
  // Every point on the curve's heights: x and z on the switched-on sides are
  // scaled by the profile value over the side's factor.
  void apply(M_<Vec3<float>>& list, int first) override;
};

class ECShift : public NodeClass<ECShift, PlacedECurveNode<VisualGeneratorNode>, NodeTypeId::ECShift, 6, 1> {
 public:
  ECShift() { setFields(&location, &orientation, &point, &tangent, &negDecay, &posDecay); }
  // Every point on the curve's heights within the decays of local x = 0 is moved
  // along x by the profile value, falling off as a raised cosine.
  void apply(M_<Vec3<float>>& list, int first) override;

  FD<float, Single> negDecay{1};
  FD<float, Single> posDecay{1};
};

class ECTwist : public NodeClass<ECTwist, PlacedECurveNode<VisualGeneratorNode>, NodeTypeId::ECTwist, 4, 1> {
 public:
  ECTwist() { setFields(&location, &orientation, &point, &tangent); }
  // Every point on the curve's heights turns about the local y axis by the
  // profile value, in turns.
  void apply(M_<Vec3<float>>& list, int first) override;
};

class ECBend : public NodeClass<ECBend, PlacedNode<VisualGeneratorNode>, NodeTypeId::ECBend, 5, 1>,
               public EC3 {
 public:
  ECBend() { setFields(&location, &orientation, &point, &tangent, &yAngle); }

  // The placement, then the three-dimensional curve; a bend without points keeps both.
  void update() override;
  // Every point, last first: its local height is a distance along the curve, its
  // local x an offset along the curve's normal, z across.
  void apply(M_<Vec3<float>>& list, int first) override;
  M_<Vec2<float>>& controlCurvePoints() override { return point.value; }
  M_<float>& controlCurveAngles() override { return tangent.value; }
  M_<float>& controlCurveTwists() override { return yAngle.value; }
  ECurveAxes controlCurveAxes() override { return {&curve.semiX, &curve.semiY}; }
  bool controlCurvePlacement(Vec3<float>& at, Rotation& turn) override {
    at = location.value;
    turn = orientation.value;
    return true;
  }

  ECurvePoints<ECBend> point{this};
  ECurveAngles<ECBend> tangent{this};
  ECurveAngles<ECBend> yAngle{this};

  EC3Curve curve;
};

class EvolveCoord : public NodeClass<EvolveCoord, PlacedECurveNode<Build>, NodeTypeId::EvolveCoord, 7, 1>,
                    public VisualAid {
 public:
  EvolveCoord() { setFields(&location, &orientation, &point, &tangent, &source, &part, &setup); }

  // Blends every part of part towards the part of source at the same place, by
  // the profile value at each vertex's local height: 0 keeps the vertex, 1 puts
  // it on the source's. Pairs that are not two parts of one vertex count are
  // skipped.
  void doBuild() override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<Ptr<Node>, Multiple> source;
  FD<Ptr<Node>, Multiple> part;
  SetupField setup{this};
};
