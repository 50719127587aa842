/*
 * A joint drag runs in two phases that share the addBonePoints list. At the press
 * rememberJointStarts stores the part's joint and those of its children; each later move takes the
 * mouse point into the parent's frame, sets the part's pivotPoint and recomputes the children from
 * the stored joints. The list must therefore be filled before the first move. The scene-tree rows
 * supply the parent, since the frame depends on the row above the part.
 */
#include "view/joint_drag.h"

#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/grouping.h"
#include "ui/panel_state.h"
#include "view/hover_state.h"
#include "view/model_view_matrices.h"
#include "view/tool_seams.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"

namespace {

Vec3<float> mirrored(const Vec3<float>& p) {
  return {-p.x, p.y, p.z};
}

// The row of the model that holds the row: the nearest enclosing row whose node is a model.
int enclosingModelRow(int row) {
  // The climb also stops at row 0, whether or not that row holds a model.
  while (row > 0 && !dynamic_cast<Quiltex*>(sceneTreeRows[unsigned(row)].node.get()))
    row = sceneTreeRows[unsigned(row)].parentRow;
  return row;
}

// The children keep their places: each child's joint is its joint at the press, less the move of
// its parent's joint since the press.
void keepChildrenInPlace(Art& part, const Vec3<float>& joint) {
  M_<Vec3<float>>& starts = addBonePoints();
  const Vec3<float> moved = joint - starts[0u];
  for (int i = 0; i < part.part.value.count; ++i) {
    Art* child = asPart(part.part.value.data[i].get());
    if (!child) continue;
    // Element 0 is the part itself, so child i is at i + 1. If the part's joint goes from x = 1 to
    // 3 and the child's started at 5, the child gets 5 - 2 = 3, and the sum stays 6.
    Vec3<float> pivot = starts[unsigned(i + 1)] - moved;
    // A mirrored child without a partner is held on the plane x = 0; one with a partner passes its
    // reflected joint on to it.
    if (child->mirror.value && !child->mirrorPartner) pivot.x = 0;
    child->pivotPoint.value = pivot;
    if (child->mirrorPartner) child->mirrorPartner->pivotPoint.value = mirrored(pivot);
  }
}

}  // namespace

Node* parentNodeOf(int row) {
  return sceneTreeRows[unsigned(sceneTreeRows[unsigned(row)].parentRow)].node.get();
}

int rowOfSelectedPart(Art& part) {
  const int row = currentScene ? currentScene->selLine.value : 0;
  if (!sceneTreeRows[unsigned(row)].repeat) return row;
  return findRowOfNodeBelow(enclosingModelRow(row), part);
}

int findRowOfNodeBelow(int start, Node& node) {
  const Art* part = asPart(&node);
  for (int row = start + (part ? part->flatIndex : 0); row < sceneTreeRows.count; ++row)
    if (sceneTreeRows.data[row].node.get() == &node) return row;
  sceneTreeRows.throwOutside();
}

void rememberJointStarts(Art& part) {
  M_<Vec3<float>>& starts = addBonePoints();
  starts.resize(0);
  starts.append(part.pivotPoint.value);
  for (int i = 0; i < part.part.value.count; ++i) {
    const Art* child = asPart(part.part.value.data[i].get());
    // An entry that is not a part gets a placeholder, which keeps the list in step with the child
    // indices.
    starts.append(child ? child->pivotPoint.value : Vec3<float>{0, 0, 0});
  }
}

void dragJoint(Quiltex& model, const Vec3<float>& p) {
  aidDragged = true;
  Art* part = asPart(selectedNodeIfAny());
  if (!part) return;
  const int row = rowOfSelectedPart(*part);
  Node* parent = parentNodeOf(row);
  Vec3<float> w = p + transformCPGrabOffset;
  if (asPart(parent)) {
    w = carried(model.viewToModelMatrix(), w);
  } else if (parent == &model) {
    // Directly below the model the point goes from view to world, then through the model's inverse
    // matrix.
    if (currentScene) w = carried(viewToWorldMatrix(*currentScene), w);
    w = carried(model.inverseModelMatrix, w);
  } else {
    return;  // neither a part nor the model: the joint has no frame to move in
  }
  moveJointTo(*part, row, w);
}

void moveJointTo(Art& part, int row, const Vec3<float>& point) {
  Quiltex* model = part.model;
  if (!model) return;
  Matrix identity;
  model->updateInverseWorldMatrices(identity);
  Node* parent = parentNodeOf(row);
  Vec3<float> joint = point;
  // The pivot is stored relative to the parent's joint: a point at x = 7 under a parent centre at
  // x = 5 gives 2.
  if (Art* parentPart = asPart(parent))
    joint = point - parentPart->worldCentre;
  else if (parent == model)
    joint = point - part.translation.value;
  part.pivotPoint.set(joint);
  markModified();
  handleMarker().translation.value = mouseViewPosition + transformCPGrabOffset;
  // Leaving the children's pivots alone makes them follow, as these are relative to this joint. In
  // bone tool state 2 the children are kept in place whatever the panel says.
  if (g_panelState.dragWithDescendants && addBoneToolState() != 2) return;
  keepChildrenInPlace(part, part.pivotPoint.value);
  model->updatePartWorldCentres();
  model->meshDirty = true;
}
