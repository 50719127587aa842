#pragma once

// The clue nodes: small nodes that stand for an editing target while the mouse works on it. A clue
// can be the shown aid and the picked node (it then takes the moves of the drag); it has no fields,
// no type id, is never written to a file and never listed in the scene tree. Asking one for a field
// gives none; asking for or setting a per-field index throws the clue itself.
//
// The classes and the one node of each the program makes; their members are defined in
// view/clue_nodes.cpp.

#include "core/node.h"
#include "core/ptr.h"
#include "nodes/part_anim_clue.h"

class ClueNode : public Node {
 public:
  Field* field(int) override { return nullptr; }
  int fieldCount() const override { return 0; }
  int typeId() const override { return 0; }
  int fieldInt(int&) override;
  void setFieldInt(int&, int&) override;
  M_<int>* fieldInts() override { return nullptr; }
};

// Stands for the part whose vertices are dragged in poly edit mode; its drag moves the picked (or
// the selected) vertices, or tugs them while the Radial Tug is armed.
class PartClue : public ClueNode, public PartAnimClue {
 public:
  void drag(float x, float y, float z) override;
  // With a part selected: red balls at the selected vertices, the fuse ring of the FuseSurface it
  // holds and the half-transparent highlight of the rectangle-selected triangles.
  void render(Matrix world, Vec3<float> scale) override;

  // The model whose part vertices are being edited, the FuseSurface whose fuse ring is shown with
  // the part, a further reference and three words of the clue's drawing; all empty at the start.
  Ptr<Node> model;
  Ptr<Node> fuseSurface;
  Ptr<Node> second;
  int words[3] = {0, 0, 0};
};

// Stands for the part and cage handles of a model: in skeleton edit mode with the x-ray shown, its
// drag moves the selected part's joint.
class PartCageClue : public ClueNode, public PartAnimClue {
 public:
  void drag(float x, float y, float z) override;
  // The cage lines, red balls at the selected control points, then the transform tool.
  void render(Matrix world, Vec3<float> scale) override;

  Ptr<Node> model;
  // What of the part lies under the mouse: 0 nothing, 1 an animation-lever handle, 2 a part (the
  // x-ray part test), 5 a control point of a patch of the selected part's model.
  int hoverKind = 0;
};

// The drawings of three edits' aids; they take no drag. Each draws the joint ball of the part the
// selected edit works on (a CenterJoint's part, a TransferOwnership's first destination, a
// TransferBCyl's source); the cylinder transfer's clue then its cylinder and grouping cross.
class CenterJointClue : public ClueNode {
 public:
  void render(Matrix world, Vec3<float> scale) override;
};
class TransferOwnershipClue : public ClueNode {
 public:
  void render(Matrix world, Vec3<float> scale) override;
};
class TransferBCylClue : public ClueNode {
 public:
  void render(Matrix world, Vec3<float> scale) override;
};

// One of each for the whole run, made when the program loads (program wiring, not reset with the
// editor state: the gizmo and the handles refer to them).
struct ClueNodes {
  Ptr<PartClue> partClue{new PartClue};
  Ptr<PartCageClue> partCageClue{new PartCageClue};
  Ptr<CenterJointClue> centerJointClue{new CenterJointClue};
  Ptr<TransferOwnershipClue> transferOwnershipClue{new TransferOwnershipClue};
  Ptr<TransferBCylClue> transferBCylClue{new TransferBCylClue};
};
extern ClueNodes g_clueNodes;
// The design's names of the clue nodes (members of g_clueNodes).
inline Ptr<PartClue>& g_partClue = g_clueNodes.partClue;
inline Ptr<PartCageClue>& g_partCageClue = g_clueNodes.partCageClue;
inline Ptr<CenterJointClue>& g_centerJointClue = g_clueNodes.centerJointClue;
inline Ptr<TransferOwnershipClue>& g_transferOwnershipClue = g_clueNodes.transferOwnershipClue;
inline Ptr<TransferBCylClue>& g_transferBCylClue = g_clueNodes.transferBCylClue;
