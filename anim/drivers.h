#pragma once

// Driver nodes that turn one input into part rotations or pass rotations on reshaped: the ankle
// and wrist drivers bend a two-segment limb so that its end reaches a target (a small analytic
// inverse kinematics), RotFilter scales a rotation's axis and angle, RotMult chains two rotations.

#include "core/field.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"

class AnimByAnkle : public NodeClass<AnimByAnkle, Node, NodeTypeId::AnimByAnkle, 8, refusesElementIndex> {
 public:
  AnimByAnkle() { setFields(&position, &catAnkle, &outAnkle, &swivel, &pelvis, &hip, &knee, &ankle); }

  // position, once stored: with the pelvis, hip, knee and ankle parts all set, turns the hip and the
  // knee (and, with outAnkle, the ankle back level with the pelvis) so that the leg, two segments
  // as long as the ankle part's y offset, reaches the position.
  void reachPosition();

  AfterSet<AnimByAnkle, Vec3<float>, Single, &AnimByAnkle::reachPosition> position{this};
  // Stored; the leg does not use them.
  FD<Rotation, Single> catAnkle;
  FD<bool, Single> outAnkle{true};
  FD<float, Single> swivel{0};
  FD<Ptr<Node>, Single> pelvis;
  FD<Ptr<Node>, Single> hip;
  FD<Ptr<Node>, Single> knee;
  FD<Ptr<Node>, Single> ankle;
};

class AnimByWrist : public NodeClass<AnimByWrist, Node, NodeTypeId::AnimByWrist, 7, refusesElementIndex> {
 public:
  AnimByWrist() { setFields(&position, &catWrist, &outWrist, &swivel, &sholder, &elbow, &wrist); }

  // position (in the shoulder's frame), once stored: with the shoulder, elbow and wrist parts all
  // set, turns the shoulder and the elbow so that the arm, two segments as long as the wrist part's
  // x offset, reaches the position.
  void reachPosition();

  AfterSet<AnimByWrist, Vec3<float>, Single, &AnimByWrist::reachPosition> position{this};
  // Stored; the arm does not use them.
  FD<Rotation, Single> catWrist;
  FD<bool, Single> outWrist{true};
  FD<float, Single> swivel{0};
  FD<Ptr<Node>, Single> sholder;  // the declared spelling of "shoulder"
  FD<Ptr<Node>, Single> elbow;
  FD<Ptr<Node>, Single> wrist;
};

class RotFilter : public NodeClass<RotFilter, Node, NodeTypeId::RotFilter, 4, refusesElementIndex> {
 public:
  RotFilter() { setFields(&inRot, &axis, &angle, &outRot); }

  // inRot, once stored: sends the rotation with its unit axis scaled by axis component by
  // component and its angle by angle.
  void sendFiltered();

  AfterSet<RotFilter, Rotation, Single, &RotFilter::sendFiltered> inRot{this};
  FD<Vec3<float>, Single> axis{Vec3<float>{1, 1, 1}};
  FD<float, Single> angle{1};
  FD<Rotation, Single> outRot;
};

class RotMult : public NodeClass<RotMult, Node, NodeTypeId::RotMult, 3, refusesElementIndex> {
 public:
  RotMult() { setFields(&inA, &inB, &catenation); }

  // inA or inB, once stored: sends inA followed by inB (inA on the left of the product).
  void sendProduct();

  AfterSet<RotMult, Rotation, Single, &RotMult::sendProduct> inA{this};
  AfterSet<RotMult, Rotation, Single, &RotMult::sendProduct> inB{this};
  FD<Rotation, Single> catenation;
};
