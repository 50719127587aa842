#pragma once

// The tugs: generators that pull a part's points locally, for bumps, dents and pulls on a surface.
//
// SineTug and SimulSineTug pull along the local y axis of a frame placed by a location and an
// orientation, with a raised-cosine fall-off over a radius measured in local x and z. RadialTug
// moves points by a displacement vector, fading out over the distance from a centre. Element i of
// every list of a SineTug or RadialTug together describes tug i; a list too short for the tug count
// throws that list (the build that applies the tug reports it).

#include "core/array.h"
#include "core/field.h"
#include "core/values.h"
#include "nodes/deformers.h"
#include "nodes/node_class.h"

class SineTug : public NodeClass<SineTug, VisualGeneratorNode, NodeTypeId::SineTug, 6, 1> {
 public:
  SineTug() { setFields(&orientation, &location, &radius, &distance, &decay, &xScale); }

  // One tug moves the points in place; several are each computed from the unmoved points and
  // their pulls summed. The first index is not used: every point is treated.
  void apply(M_<Vec3<float>>& list, int first) override;
  // decay and xScale take the length of distance; entries added at the end are 1.
  void update() override;
  // The summed pulls kept between applies: every entry becomes 0, the length stays.
  void clearPulls();
  const M_<Vec3<float>>& keptPulls() const { return pulls; }

  FD<Rotation, Multiple> orientation;
  FD<Vec3<float>, Multiple> location;
  FD<float, Multiple> radius;
  FD<float, Multiple> distance;
  FD<float, Multiple> decay;
  FD<float, Multiple> xScale;

 private:
  M_<Vec3<float>> pulls;  // one summed pull per point, kept between applies
};

class SimulSineTug : public NodeClass<SimulSineTug, VisualGeneratorNode, NodeTypeId::SimulSineTug, 4, 1> {
 public:
  SimulSineTug() { setFields(&location, &orientation, &distance, &radius); }

  // Every orientation, with its distance, is one tug about the shared location and radius; all pull
  // the unmoved points and the pulls are summed. Points below a tug's base are not pulled by it.
  void apply(M_<Vec3<float>>& list, int first) override;

  FD<Vec3<float>, Single> location;
  FD<Rotation, Multiple> orientation;
  FD<float, Multiple> distance;
  FD<float, Single> radius{0};

 private:
  M_<Vec3<float>> pulls;
};

class RadialTug : public NodeClass<RadialTug, VisualGeneratorNode, NodeTypeId::RadialTug, 4, 1> {
 public:
  RadialTug() { setFields(&location, &displacement, &slope, &radius); }

  // Each tug in turn moves the points within its radius of its location by its displacement,
  // weighted 1 at the centre and 0 at the radius; slope 1 is the raised cosine, smaller slopes are
  // flatter. A slope whose profile has no height (a multiple of 2) moves nothing.
  void apply(M_<Vec3<float>>& list, int first) override;
  // slope takes the length of displacement; entries added at the end are 1.
  void update() override;

  FD<Vec3<float>, Multiple> location;
  FD<Vec3<float>, Multiple> displacement;
  FD<float, Multiple> slope;
  FD<float, Multiple> radius;
};

// The weight of a RadialTug of the slope at distance t from its centre, for radius r: 0 at and
// beyond r, and 0 everywhere for a slope whose profile has no height.
float radialTugWeight(float slope, float t, float r);
