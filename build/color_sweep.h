#pragma once

// ColorSweep: colours a part's vertices by their distance from a point, a line
// or a plane. spherical and straight choose the sweep's shape like a pair of
// radio buttons.

#include "core/field.h"
#include "nodes/build.h"
#include "nodes/node_class.h"

class ColorSweep : public NodeClass<ColorSweep, Build, NodeTypeId::ColorSweep, 11, 1> {
 public:
  // Whatever the value given, the field set becomes TRUE and its partner FALSE;
  // cylindrical is left as it is. The top window then repaints.
  class SweepMode : public FD<bool, Single> {
   public:
    SweepMode(ColorSweep* owner, FD<bool, Single>* partner) : owner(owner), partner(partner) {}
    void set(const bool&) override;
    ColorSweep* owner;
    FD<bool, Single>* partner;
  };
  class Spherical : public SweepMode {
   public:
    explicit Spherical(ColorSweep* owner) : SweepMode(owner, &owner->straight) {}
  };
  class Straight : public SweepMode {
   public:
    explicit Straight(ColorSweep* owner) : SweepMode(owner, &owner->spherical) {}
  };

  ColorSweep();

  // The colouring itself belongs to the effects layer.
  void doBuild() override {}
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<Rotation, Single> orientation;
  FD<Vec3<float>, Single> location;
  FD<Color3f, Multiple> color;
  FD<float, Multiple> distance;
  FD<float, Multiple> opacity;
  Spherical spherical{this};
  FD<bool, Single> mirror{false};
  FD<bool, Single> cylindrical{false};
  Straight straight{this};
  FD<Ptr<Node>, Multiple> part;
  FD<Ptr<Node>, Single> setup;
};
