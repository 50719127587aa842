#pragma once

// Edits that move parts rather than change their triangles.
//
// Place sets the transform of a part, or bakes a transform into the vertices of a list of parts,
// optionally so that one chosen vertex of the first part lands on the translation. CenterJoint
// moves a part's pivot: it shifts the part's vertices so that the centre of a run of vertices (plus
// an offset) becomes the part's origin and compensates through the translations of the part and
// its children, so that nothing moves in the world.

#include "core/field.h"
#include "core/ptr.h"
#include "nodes/build.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class Place : public NodeClass<Place, Build, NodeTypeId::Place, 12> {
 public:
  Place() {
    setFields(&scale, &rotation, &tranVertex, &multiply, &alignX, &alignY, &alignZ, &translation,
              &descendants, &staticTransform, &part, &setup);
  }

  // The align switches follow multiply: a switch is on where its component is below 0.
  void update() override;
  // multiply takes the switches; then, with staticTransform, every listed part's vertices (and its
  // descendants' with descendants) move by scale, rotation and translation, the translation
  // corrected on each aligned axis so that vertex tranVertex of the first part (the last vertex
  // when out of range) lands on it; without, the first part takes the three values as its own
  // transform.
  void doBuild() override;
  // Only a static transform refers to its parts.
  bool usesPart(Art* target, M_<Art*>& relatedParts) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<Vec3<float>, Single> scale{Vec3<float>{1, 1, 1}};
  FD<Rotation, Single> rotation;
  FD<int, Single> tranVertex{0};
  // The saved form of the switches: -1 where a switch is on, 0 where it is off.
  FD<Vec3<float>, Single> multiply;
  FD<bool, Single> alignX;
  FD<bool, Single> alignY;
  FD<bool, Single> alignZ;
  FD<Vec3<float>, Single> translation;
  FD<bool, Single> descendants{true};
  FD<bool, Single> staticTransform{true};
  FD<Ptr<Node>, Multiple> part;
  SetupField setup{this};
};

class CenterJoint : public NodeClass<CenterJoint, Build, NodeTypeId::CenterJoint, 5>, public VisualAid {
 public:
  CenterJoint() { setFields(&fromVertex, &numOf, &translation, &part, &setup); }

  // The mean of numOf vertices from fromVertex, plus translation, becomes the part's origin. A
  // negative fromVertex counts back into the parts before this one in the model's part order. A
  // run outside the vertices logs a warning naming the part and moves nothing.
  void doBuild() override;
  bool usesPart(Art* target, M_<Art*>&) override;
  FD<Ptr<Node>, Single>* setupField() override { return &setup; }

  FD<int, Single> fromVertex{0};
  FD<int, Single> numOf{0};
  FD<Vec3<float>, Single> translation;
  FD<Ptr<Node>, Single> part;
  SetupField setup{this};
};
