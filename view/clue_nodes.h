#pragma once

// The clue nodes: small nodes that stand for an editing target while the mouse works on it. A clue
// can be the shown aid and the picked node (it then takes the moves of the drag); it has no fields,
// no type id, is never written to a file and never listed in the scene tree. Asking one for a field
// gives none; asking for or setting a per-field index throws the clue itself.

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

  // The model whose part vertices are being edited, and two further references with three words
  // of the clue's drawing; all empty at the start.
  Ptr<Node> model;
  Ptr<Node> first;
  Ptr<Node> second;
  int words[3] = {0, 0, 0};
};

// Stands for the part and cage handles of a model: in skeleton edit mode with the x-ray shown, its
// drag moves the selected part's joint.
class PartCageClue : public ClueNode, public PartAnimClue {
 public:
  void drag(float x, float y, float z) override;

  Ptr<Node> model;
  // What of the part lies under the mouse: 0 nothing, 1 an animation-lever handle, 2 a part (the
  // x-ray part test), 5 a control point of a patch of the selected part's model.
  int hoverKind = 0;
};

// The drawings of three edits' aids; they take no drag.
class CenterJointClue : public ClueNode {};
class TransferOwnershipClue : public ClueNode {};
class TransferBCylClue : public ClueNode {};

// One of each for the whole run.
extern Ptr<PartClue> g_partClue;
extern Ptr<PartCageClue> g_partCageClue;
extern Ptr<CenterJointClue> g_centerJointClue;
extern Ptr<TransferOwnershipClue> g_transferOwnershipClue;
extern Ptr<TransferBCylClue> g_transferBCylClue;

// The rotation that carries a view-space axis into the frame in which the node of scene-tree row k
// expresses its own rotation: starting from no turn, each enclosing row's node, from the parent of
// row k up to the Scene's row 0, turns it into its own frame (Node::toLocalRotation). A row index
// outside the rows throws the row list.
Rotation accumulateLocalRotation(int row);
