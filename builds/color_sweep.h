#pragma once

// ColorSweep: paints graded colour bands onto parts that carry a ColorEffect. The bands run along the
// sweep frame's y axis (straight) or outwards from its origin (spherical); the frame is the
// orientation rotation followed by the translation to location. Band k covers the measured values
// from the sum of the first k distances to the sum of the first k + 1, its colour and opacity going
// from entry k to entry k + 1 of color and opacity.
//
// In a model's build list the sweep bakes the bands into the ColorEffect colours of its listed parts;
// in a Stem's texture-mapper list it colours the points that Stem generates while their colours are
// assembled (applyToPointColours), or the corners of the triangles it moulds onto a patch
// (paintMouldedTriangles).

#include "core/field.h"
#include "core/values.h"
#include "model/stem_painter.h"
#include "nodes/build.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class Art;
class ColorEffect;

class ColorSweep : public NodeClass<ColorSweep, Build, NodeTypeId::ColorSweep, 11, 1>,
                   public VisualAid,
                   public StemPainter {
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
  // orientation and location: store, then recompute the sweep matrices (the node is not updated).
  template <class T>
  class FrameField : public FD<T, Single> {
   public:
    explicit FrameField(ColorSweep* owner) : owner(owner) {}
    void set(const T& newValue) override {
      this->value = newValue;
      owner->updateMatrices();
    }
    ColorSweep* owner;
  };
  using Orientation = FrameField<Rotation>;
  using Location = FrameField<Vec3<float>>;

  ColorSweep();

  // Recomputes the matrices; a sweep that is neither spherical nor straight becomes straight.
  void update() override;
  // Bakes the bands into the ColorEffect colours of the listed parts. Each colour entry is blended at
  // most once per build: the flags that say so are kept per ColorEffect, sized by its own colours.
  void doBuild() override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  // Colours generated points for drawing: the points from firstPoint to the end of the list, paired
  // in order with the colours of the part's ColorEffect from firstColour on. Points are measured in
  // the sweep frame, as the bake measures vertices; a point on the boundary of two bands is blended
  // by both.
  void applyToPointColours(Art& part, const M_<Vec3<float>>& points, int firstPoint, int firstColour);

  // StemPainter. The grid points are painted by applyToPointColours. The moulded triangles: band k
  // runs from stop k to stop k + 1 over the sum of the first k distances to the sum of the first
  // k + 1; a straight sweep measures the y of a corner's vertex in coord, a spherical one its length
  // once moved by the world matrix of the corner's owner (a cylindrical sweep paints nothing here).
  // Each corner blends its entry once per band that holds it, so a shared entry is blended once for
  // every corner naming it, and a vertex on a boundary by both bands, the later last. A band of no
  // width blends with its first stop. No colours: nothing; no distances, or a missing stop or
  // opacity, throws that list.
  void paintGridPoints(Art& part, const M_<Vec3<float>>& points, int firstPoint, int firstColour) override {
    applyToPointColours(part, points, firstPoint, firstColour);
  }
  void paintMouldedTriangles(const M_<Vec3<float>>& coord, M_<S_Triangle>& triangles, M_<Color3f>& colours,
                             int firstTriangle) override;

  // One straight band of a single colour: what a shape build paints with when it has no mapper.
  void paintUniformly(const Color3f& colour);
  void updateMatrices();

  // The sweep frame: points to model space (R x T), and model space to the sweep frame.
  Matrix sweepMatrix;
  Matrix inverseSweepMatrix;

  Orientation orientation{this};
  Location location{this};
  FD<Color3f, Multiple> color;
  FD<float, Multiple> distance;
  FD<float, Multiple> opacity;
  Spherical spherical{this};
  FD<bool, Single> mirror{false};
  FD<bool, Single> cylindrical{false};
  Straight straight{this};
  FD<Ptr<Node>, Multiple> part;
  SetupField setup{this};

 private:
  // An opacity list shorter than the colour list becomes as long, all entries 1.
  void refillShortOpacity();
  // Throws a ModelError naming the node when color lacks a colour for a band of distance.
  void checkColourPerBand();
  // The measured value of a point given in model space.
  float measure(const Vec3<float>& point) const;
  void bakePart(Art& part, ColorEffect& effect, M_<bool>& done);
};
