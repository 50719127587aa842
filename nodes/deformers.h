#pragma once

// The coordinate deformers of a model's parts: SurfaceGenerator (a list of
// generators run over a surface's points), CCLathe (a lathe along a chain of
// circular arcs), CCBend, CCScale and CCRingScale (bend, scale and ring-scale a
// part along such a chain).
//
// A chain of circular arcs is given by two lists: curve holds the start angle
// and then one angle change per segment, distance one arc length per segment.
//
// CCBend, CCScale and CCRingScale are placed in the part by a location and an
// orientation. Setting either recomputes the placement (local frame to part) and
// its inverse together, so the deformation moves points into the local frame
// and back without inverting anything. The deformations themselves are the
// Generator operations of the effects layer.

#include "core/field.h"
#include "core/node.h"
#include "core/values.h"
#include "nodes/alathe.h"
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

  Matrix placement;
  Matrix inversePlacement;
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
float ringCurveOffset(int n, M_<float>& distance, M_<float>& curve);

class SurfaceGenerator : public NodeClass<SurfaceGenerator, GeneratorNode, NodeTypeId::SurfaceGenerator, 1,
                                          refusesElementIndex> {
 public:
  SurfaceGenerator() { setFields(&generator); }

  // Runs each generator of the list over the points, in list order.
  void generate(M_<Vec3<float>>& list, int first) override;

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

  void generate(M_<Vec3<float>>& list, int first) override;

  Curve curve{this};
  FD<float, Multiple> distance;
  FD<float, Single> baseRad;
  FD<bool, Single> autoClose;

  // The height the chain starts at (its reversed copy starts where this one ends).
  float baseHeight = 0;
};

class CCBend : public NodeClass<CCBend, VisualGeneratorNode, NodeTypeId::CCBend, 5, 3>,
               public DeformerPlacement {
 public:
  using Location = PlacementField<CCBend, Vec3<float>>;
  using Orientation = PlacementField<CCBend, Rotation>;

  CCBend() { setFields(&location, &orientation, &curve, &distance, &yAngle); }

  void update() override { updatePlacement(location.value, orientation.value); }
  void generate(M_<Vec3<float>>& list, int first) override;

  Location location{this};
  Orientation orientation{this};
  FD<float, Multiple> curve;
  FD<float, Multiple> distance;
  FD<float, Multiple> yAngle;

  // The state of the bend's handles; the first places them along the chain.
  float handleState[4] = {0, 1, 0, 0};
};

class CCScale : public NodeClass<CCScale, VisualGeneratorNode, NodeTypeId::CCScale, 13, 1>,
                public DeformerPlacement {
 public:
  using Location = PlacementField<CCScale, Vec3<float>>;
  using Orientation = PlacementField<CCScale, Rotation>;

  CCScale() {
    setFields(&location, &orientation, &baseRad, &curve, &distance, &bNegX, &bPosX, &bNegZ, &bPosZ, &negX,
              &posX, &negZ, &posZ);
  }

  void update() override { updatePlacement(location.value, orientation.value); }
  void generate(M_<Vec3<float>>& list, int first) override;

  Location location{this};
  Orientation orientation{this};
  FD<float, Single> baseRad{1};
  FD<float, Multiple> curve;
  FD<float, Multiple> distance;
  FD<bool, Single> bNegX;
  FD<bool, Single> bPosX;
  FD<bool, Single> bNegZ;
  FD<bool, Single> bPosZ;
  FD<float, Single> negX{1};
  FD<float, Single> posX{1};
  FD<float, Single> negZ{1};
  FD<float, Single> posZ{1};
};

class CCRingScale : public NodeClass<CCRingScale, GeneratorNode, NodeTypeId::CCRingScale, 11, 2>,
                    public DeformerPlacement {
 public:
  using Location = PlacementField<CCRingScale, Vec3<float>>;
  using Orientation = PlacementField<CCRingScale, Rotation>;

  CCRingScale() {
    setFields(&location, &orientation, &centerOffset, &baseRad, &curve, &distance, &autoEnd, &negX, &posX,
              &negZ, &posZ);
  }

  void update() override { updatePlacement(location.value, orientation.value); }
  void generate(M_<Vec3<float>>& list, int first) override;

  Location location{this};
  Orientation orientation{this};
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
