#pragma once

// The standard grouping nodes: Transform (a group with a VRML97 transform),
// Group, GestureGroup (a rotation, a translation and mobility nodes driven by
// script) and NoOutputGroup, whose subtree serves the editor only: it stays out
// of exported VRML/X3D files and out of frames recorded without the windows.
//
// Each embeds its children field and hands it to AGroup, which supplies the
// traversals. None of them has a group element index list.

#include "core/field.h"
#include "core/pov_ray.h"
#include "core/scene.h"
#include "nodes/node_class.h"

// A grouping node whose POV-Ray, OBJ and mesh-array writers pass the request on
// to each child that writes itself, in child order, with the group's own
// transform put before the matrices (none but Transform has one).
class PovRayGroup : public AGroup, public PovRay {
 public:
  using AGroup::AGroup;

  void writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal) override;
  void writeObj(String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix world,
                Matrix normal) override;
  void writeMeshArrays(String& text, int& vertexBase, int& texCoordBase, Matrix world, Matrix normal) override;

  // The matrices the children are written with.
  virtual void placeChildren(Matrix&, Matrix&) const {}

 private:
  template <class Write>
  void passToChildren(Write write);
};

// The matrix of a Transform for row vectors: T(-center) SO^-1 S SO R T(center) T(translation), so a
// point is scaled about the centre in the scale orientation's frame, turned, and moved.
Matrix transformAboutCenter(const Vec3<float>& center, const Rotation& scaleOrientation, const Vec3<float>& scale,
                            const Rotation& rotation, const Vec3<float>& translation);

class Transform : public NodeClass<Transform, PovRayGroup, NodeTypeId::Transform, 10, refusesElementIndex> {
 public:
  Transform();

  // Draws the children with the transform put before the given world matrix; the
  // scale passed on is the given one times the transform's scale.
  void render(Matrix world, Vec3<float> scale) override;
  void toLocalRotation(Rotation& r) override { r = rotation.value.inverse() * r; }
  // Picks the children with the local matrix put before the given world matrix (and its inverse
  // after the inverse), so that a press finds them where render draws them.
  void pickTraverse(const PickData& pick) override;

  // center, scaleOrientation, scale, rotation, translation in the VRML97 order,
  // for points as row vectors.
  Matrix localMatrix() const;
  // Its inverse; a zero scale component maps to zero.
  Matrix inverseLocalMatrix() const;
  // world becomes the local matrix times world, normal the rotation times normal
  // (the scale orientation cancels and the scale is left out).
  void placeChildren(Matrix& world, Matrix& normal) const override;

  FD<Vec3<float>, Single> center;
  FD<Rotation, Single> scaleOrientation;
  FD<Vec3<float>, Single> scale{Vec3<float>{1, 1, 1}};
  FD<Rotation, Single> rotation;
  FD<Vec3<float>, Single> translation;
  FD<Ptr<Node>, Multiple> children;
};

class Group : public NodeClass<Group, PovRayGroup, NodeTypeId::Group, 5, refusesElementIndex> {
 public:
  Group();

  // Hands the humanoid on to the children that are groups, from the last to the first.
  void attachHumanoid(Node* humanoid) override;

  FD<Ptr<Node>, Multiple> children;
};

class GestureGroup
    : public NodeClass<GestureGroup, AGroup, NodeTypeId::GestureGroup, 8, refusesElementIndex> {
 public:
  GestureGroup();

  // The export copy's avatar (nodes/export_conversion).
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;

  FD<Rotation, Single> rotation;
  FD<Vec3<float>, Single> translation;
  FD<Ptr<Node>, Multiple> children;
  FD<Ptr<Node>, Multiple> mobility;
};

class NoOutputGroup
    : public NodeClass<NoOutputGroup, AGroup, NodeTypeId::NoOutputGroup, 5, refusesElementIndex> {
 public:
  NoOutputGroup();

  // Draws nothing while frames are recorded without the windows.
  void render(Matrix world, Vec3<float> scale) override;
  // Removes itself and its subtree from the exported copy.
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;

  FD<Ptr<Node>, Multiple> children;
};
