#pragma once

// The humanoid nodes: HAnimHumanoid (one character: its skeleton, its skin and
// the lists of its parts), HAnimJoint (a joint of the skeleton, a grouping node
// that also carries the skin weights of the vertices it moves), HAnimSegment (a
// body segment under a joint), HAnimSite (a named point on a segment) and
// HAnimDisplacer (a morph target that moves some of the skin's vertices).
//
// Attaching: setting a humanoid's skeleton (or the children or displacers of a
// joint already attached) re-attaches the whole skeleton. The humanoid empties
// its joint list and hands itself to each root from the last to the first; a
// joint records the humanoid, appends itself to the joint list, records the
// humanoid in its displacers and passes it on to its grouping children, again
// from the last to the first. Group passes it on too; every other grouping node
// keeps it, so a joint under a Transform or a segment is not attached.
//
// A joint and a displacer point at their humanoid without counting it; the
// humanoid clears those pointers when it detaches them, so none outlives it.

#include <cstddef>

#include "core/field.h"
#include "core/on_set_field.h"
#include "core/scene.h"
#include "nodes/node_class.h"
#include "nodes/part_joint.h"

struct RenderBuffers;
class HAnimHumanoid;

class HAnimHumanoid : public NodeClass<HAnimHumanoid, Node, NodeTypeId::HAnimHumanoid, 18, 1> {
 public:
  HAnimHumanoid();
  ~HAnimHumanoid() override;

  // Empties the skin vertex lists and the joint list, then attaches the
  // skeleton; also the handler of skeleton, which re-attaches it once stored.
  void update() override;

  // Draws the skin blended between each vertex's joint and that joint's parent (defined with the
  // renderer); the skin buffers are built on the first draw.
  void render(Matrix world, Vec3<float> scale) override;
  // Builds the skin buffers from the first skin Shape's geometry and the joints' skin weights.
  void buildSkinBuffers(Node* appearance);

  FD<String, Single> version;
  FD<String, Single> name;
  FD<String, Multiple> info;
  FD<Vec3<float>, Single> center;
  FD<Rotation, Single> scaleOrientation;
  FD<Vec3<float>, Single> scale{Vec3<float>{1, 1, 1}};
  FD<Rotation, Single> rotation;
  FD<Vec3<float>, Single> translation;
  FD<Vec3<float>, Single> bboxCenter;
  FD<Vec3<float>, Single> bboxSize{Vec3<float>{-1, -1, -1}};
  // Skinning uses the first node when it is a Shape, and a Coordinate here.
  FD<Ptr<Node>, Multiple> skin;
  FD<Ptr<Node>, Single> skinCoord;
  FD<Ptr<Node>, Single> skinNormal;
  AfterSet<HAnimHumanoid, Ptr<Node>, Multiple, &HAnimHumanoid::update> skeleton{this};
  FD<Ptr<Node>, Multiple> joints;
  FD<Ptr<Node>, Multiple> segments;
  FD<Ptr<Node>, Multiple> sites;
  FD<Ptr<Node>, Multiple> viewpoints;

  // The skin as the renderer draws it (vertex format, vertex count, vertex and
  // index buffers): none until the first skinned draw, released with the humanoid.
  RenderBuffers* skinMesh = nullptr;
  unsigned char skinFlags = 0;
  // The coordinate map: skin coordinate k is skin-mesh vertex skinIndexArray[k].
  M_<int> skinIndexArray;
  // Entry k: the next skin-mesh vertex at the same position as vertex k, -1 at
  // the end of a chain. Indexed first by skin coordinate, then by vertex.
  M_<int> vertexCopyChain;
  M_<int> skinVertexList;
  // A problem of the skin (no colours or texture coordinates, a bad index or weight) was logged.
  bool skinProblemReported = false;

 private:
  // Clears the humanoid pointer of every joint on the joint list, and of their
  // displacers, that still names this humanoid.
  void detachJoints();
};

class HAnimJoint : public NodeClass<HAnimJoint, AGroup, NodeTypeId::HAnimJoint, 19, 5>, public PartJoint {
 public:
  HAnimJoint();

  // The children and the displacers: a set stores the list, then re-attaches the
  // skeleton of the humanoid the joint is attached to, if any.
  void reattachHumanoid() {
    if (humanoid) humanoid->update();
  }
  void setDisplacers(const M_<Ptr<Node>>& list);

  // The skin drawing's walks over the joint tree in pre-order (defined with the renderer): the
  // weight and blend indices of the joint's skin vertices (vertex data of the skin format's stride),
  // and the palette matrix of the joint from its parent's.
  void writeSkinBlend(int& slot, int parentSlotPlusOne, std::byte* vertices, int stride,
                      const M_<int>& coordinateMap, int vertexCount);
  void setBlendMatrices(int& slot, const Matrix& parent);

  // Records the humanoid, joins its joint list, and passes it on to the
  // displacers and the grouping children, each from the last to the first.
  void attachHumanoid(Node* humanoid) override;

  // The joint's own event fields, in place of the grouping ones.
  FD<Ptr<Node>, Multiple> addChildren;
  FD<Ptr<Node>, Multiple> removeChildren;
  FD<String, Single> name;
  FD<Vec3<float>, Single> center;
  FD<Rotation, Single> scaleOrientation;
  FD<Vec3<float>, Single> scale{Vec3<float>{1, 1, 1}};
  FD<Rotation, Single> rotation;
  FD<Vec3<float>, Single> translation;
  FD<Vec3<float>, Multiple> skinCoordLocal;
  FD<int, Multiple> skinCoordIndex;
  FD<float, Multiple> skinCoordWeight;
  FD<Rotation, Single> limitOrientation;
  FD<float, Multiple> llimit;
  FD<float, Multiple> stiffness{M_<float>{0, 0, 0}};
  FD<float, Multiple> ulimit;
  AfterSet<HAnimJoint, Ptr<Node>, Multiple, &HAnimJoint::reattachHumanoid> children{this};
  OnSet<HAnimJoint, Ptr<Node>, Multiple, &HAnimJoint::setDisplacers> displacers{this};

  HAnimHumanoid* humanoid = nullptr;
};

class HAnimSegment : public NodeClass<HAnimSegment, AGroup, NodeTypeId::HAnimSegment, 11, 2> {
 public:
  HAnimSegment();

  FD<Vec3<float>, Single> centerOfMass;
  FD<Ptr<Node>, Multiple> children;
  FD<Vec3<float>, Multiple> coord;
  FD<Ptr<Node>, Multiple> displacers;
  FD<float, Single> mass;
  FD<float, Multiple> momentsOfInertia{M_<float>{0, 0, 0, 0, 0, 0, 0, 0, 0}};
  FD<String, Single> name;
};

// Not a grouping node: no traversal enters its children.
class HAnimSite : public NodeClass<HAnimSite, Node, NodeTypeId::HAnimSite, 11, refusesElementIndex> {
 public:
  HAnimSite();

  FD<Ptr<Node>, Multiple> addChildren;
  FD<Ptr<Node>, Multiple> removeChildren;
  FD<Ptr<Node>, Multiple> children;
  FD<String, Single> name;
  FD<Vec3<float>, Single> center;
  FD<Rotation, Single> scaleOrientation;
  FD<Vec3<float>, Single> scale{Vec3<float>{1, 1, 1}};
  FD<Rotation, Single> rotation;
  FD<Vec3<float>, Single> translation;
  FD<Vec3<float>, Single> bboxCenter;
  FD<Vec3<float>, Single> bboxSize{Vec3<float>{-1, -1, -1}};
};

class HAnimDisplacer : public NodeClass<HAnimDisplacer, Node, NodeTypeId::HAnimDisplacer, 4, 2> {
 public:
  HAnimDisplacer();

  // Writes skin coordinate k + w * displacements[i] as the position of the skin
  // vertex of k = coordIndex[i] (through the coordinate map) and of every vertex on
  // that vertex's copy chain, from the last
  // entry to the first. Nothing moves before the humanoid's skin has been drawn
  // or when its skinCoord is no Coordinate. Entries without a displacement, or
  // naming a point outside the skin's coordinates or vertices, are skipped; a
  // copy chain is followed while it stays inside the vertices and does not loop.
  // A skin in another vertex format throws the weight field; a skin that cannot
  // be locked is reported in the debug log and left as it is.
  void moveSkin(float w);
  // Stores the weight, then moves the humanoid's skin.
  void setWeight(const float& w);
  // Named: moveSkin throws the weight field.
  using Weight = OnSet<HAnimDisplacer, float, Single, &HAnimDisplacer::setWeight>;

  FD<int, Multiple> coordIndex;
  FD<Vec3<float>, Multiple> displacements;
  FD<String, Single> name;
  Weight weight{this};

  HAnimHumanoid* humanoid = nullptr;
};
