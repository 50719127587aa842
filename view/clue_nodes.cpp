#include "view/clue_nodes.h"

#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "view/joint_drag.h"
#include "view/view_mapping.h"
#include "view/part_vertex_drag.h"

Ptr<PartClue> g_partClue{new PartClue};
Ptr<PartCageClue> g_partCageClue{new PartCageClue};
Ptr<CenterJointClue> g_centerJointClue{new CenterJointClue};
Ptr<TransferOwnershipClue> g_transferOwnershipClue{new TransferOwnershipClue};
Ptr<TransferBCylClue> g_transferBCylClue{new TransferBCylClue};

namespace {

// The model of the selected part, when skeleton edit mode shows its x-ray: its joints are dragged.
Quiltex* skeletonModelOfSelection() {
  Art* part = asPart(selectedNodeIfAny());
  if (!part || !part->model || !(editModeBits() & kSkeletonEditModeBit)) return nullptr;
  return part->model->xRay.value ? part->model : nullptr;
}

}  // namespace

int ClueNode::fieldInt(int&) {
  throw this;
}

void ClueNode::setFieldInt(int&, int&) {
  throw this;
}

void PartClue::drag(float x, float y, float z) {
  if (Quiltex* model = skeletonModelOfSelection()) return dragJoint(*model, {x, y, z});
  if (Art* part = asPart(selectedNodeIfAny())) dragPartVertex(*part, {x, y, z});
}

void PartCageClue::drag(float x, float y, float z) {
  if (Quiltex* model = skeletonModelOfSelection()) dragJoint(*model, {x, y, z});
}

Rotation accumulateLocalRotation(int row) {
  Rotation r{0, 0, 1, 0};
  // Every parent row lies above its child, so the walk ends at row 0 within the row count.
  for (int steps = 0; steps <= sceneTreeRows.count; ++steps) {
    row = sceneTreeRows[unsigned(row)].parentRow;
    if (Node* node = sceneTreeRows[unsigned(row)].node.get()) node->toLocalRotation(r);
    if (row == 0) break;
  }
  return r;
}
