#pragma once

// The VRML97 grouping and linking nodes. Anchor, Billboard, Collision, LOD and
// Switch are plain groups here: every child is drawn and visited (a Switch does
// not select, an LOD does not choose by distance, a Billboard does not turn).
// Inline draws the top-level nodes loaded from the first of its URLs that
// loads; BspTree only holds its fields.

#include "core/field.h"
#include "nodes/grouping.h"
#include "nodes/node_class.h"

class Anchor : public NodeClass<Anchor, PovRayGroup, NodeTypeId::Anchor, 8, 2> {
 public:
  Anchor();

  FD<Ptr<Node>, Multiple> children;
  FD<String, Single> description;
  FD<String, Multiple> parameter;
  FD<String, Multiple> url;
};

// Refuses element indices like a class without a list, yet hands out a list of
// one entry that nothing reads.
class Billboard : public NodeClass<Billboard, PovRayGroup, NodeTypeId::Billboard, 6, refusesElementIndex> {
 public:
  Billboard();

  M_<int>* fieldInts() override { return &unusedElementIndices; }

  FD<Vec3<float>, Single> axisOfRotation{Vec3<float>{0, 1, 0}};
  FD<Ptr<Node>, Multiple> children;
  M_<int> unusedElementIndices{0};
};

class Collision : public NodeClass<Collision, PovRayGroup, NodeTypeId::Collision, 8> {
 public:
  Collision();

  FD<Ptr<Node>, Multiple> children;
  FD<bool, Single> collide{true};
  FD<Ptr<Node>, Single> proxy;
  FD<double, Single> collideTime;
};

class LOD : public NodeClass<LOD, PovRayGroup, NodeTypeId::LOD, 7, 1> {
 public:
  LOD();

  FD<Vec3<float>, Single> center;
  FD<float, Multiple> range;
  FD<Ptr<Node>, Multiple> children;
};

class Switch : public NodeClass<Switch, PovRayGroup, NodeTypeId::Switch, 6, refusesElementIndex> {
 public:
  Switch();

  FD<int, Single> whichChoice{-1};
  FD<Ptr<Node>, Multiple> children;
};

class Inline : public NodeClass<Inline, Node, NodeTypeId::Inline, 3, 1> {
 public:
  Inline();

  // Draws each loaded node in order with the Inline's own matrix and scale.
  void render(Matrix world, Vec3<float> scale) override;

  FD<String, Multiple> url;
  FD<Vec3<float>, Single> bboxCenter;
  FD<Vec3<float>, Single> bboxSize{Vec3<float>{-1, -1, -1}};
  // The top-level nodes read from the url, held counted; empty until loaded.
  M_<Ptr<Node>> inlineNodes;
};

class BspTree : public NodeClass<BspTree, Node, NodeTypeId::BspTree, 4, refusesElementIndex> {
 public:
  BspTree();

  // Four numbers, read and written like a rotation.
  FD<Rotation, Single> plane;
  FD<Ptr<Node>, Single> front;
  FD<Ptr<Node>, Single> overlap;
  FD<Ptr<Node>, Single> back;
};
