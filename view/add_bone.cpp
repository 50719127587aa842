/*
 * Adds parts to a model's tree, as a new child at the mouse or as a joint within an existing bone.
 * A part's pivot is an offset from its parent's joint, while worldCentre is the joint's place in
 * the model's frame, so pivots come out as differences of such places. Both clicks change the tree
 * first, then its mirror side, and end in takeNewPart, which renumbers the parts and hands the new
 * one to the selection and the drag.
 */
#include "view/add_bone.h"

#include <cmath>

#include "core/edit_mode.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/grouping.h"
#include "render/renderer.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "view/clue_nodes.h"
#include "view/handle_hover.h"
#include "view/hover_state.h"
#include "view/node_selection.h"
#include "view/tool_seams.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"

namespace {

// A joint whose x is nearer to 0 than this counts as lying on the mirror plane.
constexpr float kOnPlane = 1e-6f;

bool mirrorObjects() {
  return editModeBits() & kMirrorObjectModeBit;
}

M_<Ptr<Node>>& childrenOf(Art& part) {
  return part.part.value;
}

Vec3<float> minus(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The new part N in place of the parent's child at index, the child under N with its pivot reduced
// by N's, so it stays where it was.
Art& insertBetween(int index, Art& parent, Art& child, const Vec3<float>& pivot) {
  M_<Ptr<Node>>& children = childrenOf(parent);
  // Checked before anything is made or changed, so a throw leaves the tree as it was.
  if (index < 0 || index >= children.count) throw &children;
  // Overwriting the slot drops the parent's reference to the child, which may be the last one;
  // this holds the child until it is appended under the new part.
  Ptr<Art> keptChild(&child);
  Ptr<Node> joint(newPartLike(parent));
  Art& n = static_cast<Art&>(*joint);
  n.pivotPoint.value = pivot;
  children.data[index] = joint;
  childrenOf(n).append(Ptr<Node>(&child));
  // A child with pivot x = 4 and a new pivot of x = 1 ends with 3, and 1 + 3 puts it back at 4.
  child.pivotPoint.value = minus(child.pivotPoint.value, pivot);
  return n;
}

// After the tree changed: the parts renumbered, the tree rows rebuilt, the change marked (so undo
// and the save question know of it), the new part selected and made the drag target with the mouse
// and the marker on its joint.
void takeNewPart(Art& n, Quiltex& model, const Vec3<float>& jointInModel) {
  // The numbering and the tree rows are brought up to date before the new part is selected, so the
  // selection meets a list that already contains it.
  model.rebuildParts();
  markModified();
  rebuildSceneTreeList();
  selectPartShowInPanel(&n, sceneTreeWindow.get());
  // The mouse and the marker are kept in the view's frame, so the joint is carried there from the
  // model's.
  const Vec3<float> view = carried(model.modelToViewMatrix(), jointInModel);
  handleMarker().translation.value = view;
  mouseViewPosition = view;
  dragTarget = &n;
  g_partCageClue->hoverKind = 2;
  pointUnderMouse = true;
}

}  // namespace

Art* newPartLike(Art& part) {
  if (dynamic_cast<Part*>(&part)) return new Part();
  return new ImmediatePart();
}

bool findChildIndex(int& index, Art& parent, Art& child) {
  const M_<Ptr<Node>>& children = childrenOf(parent);
  // index is written only on a match; on false the caller's value stands.
  for (int i = children.count - 1; i >= 0; --i) {
    if (children.data[i].get() != &child) continue;
    index = i;
    return true;
  }
  return false;
}

void insertMirrorJoint(int index, Art& parent, Art& child, float x, float y, float z) {
  insertBetween(index, parent, child, {-x, y, z});
}

void addMirrorBone(Art& parent, float x, float y, float z) {
  Ptr<Node> bone(newPartLike(parent));
  static_cast<Art&>(*bone).pivotPoint.value = {-x, y, z};
  childrenOf(parent).append(bone);
}

void addBoneAtMouse() {
  if (addBoneToolState() == 2) return insertJointInBone();
  auto* p = dynamic_cast<Part*>(selectedNodeIfAny());
  Quiltex* model = p ? p->model : nullptr;
  if (!model || !model->xRay.value || !currentScene) return;
  Ptr<Node> bone(newPartLike(*p));
  Art& n = static_cast<Art&>(*bone);
  // The mouse at the depth of the part's joint, in the model's frame.
  const Vec3<float> joint = p->worldCentre;
  // The mouse gives no depth of its own, so it takes that of the part's joint. This must come
  // before the way back into the model's frame, which uses all three coordinates.
  mouseViewPosition.z = carried(model->modelToViewMatrix(), joint).z;
  const Vec3<float> at = carried(model->viewToModelMatrix(), mouseViewPosition);
  n.pivotPoint.value = minus(at, joint);
  childrenOf(*p).append(bone);

  // Without a mirror partner, only a joint on the plane can have a twin, since both bones can then
  // hang from the same part.
  if (mirrorObjects() && (p->mirrorPartner || std::fabs(joint.x) < kOnPlane)) {
    // The new bone is already in the list, so a count of 1 means the part had no children before.
    const bool onlyChild = childrenOf(*p).count == 1;
    const bool onPlane = std::fabs(joint.x) < kOnPlane;
    // Dividing the tolerance by the view scale makes it shrink as the view is enlarged: 0.05 at
    // scale 1, 0.025 at scale 2. A scale of 0 is replaced by 1 to avoid dividing by zero.
    const float scale = currentScene->viewScale.x != 0 ? currentScene->viewScale.x : 1;
    const Vec3<float> pivot = n.pivotPoint.value;
    if (onlyChild && onPlane && std::fabs(pivot.x) < 0.05f / scale) {
      n.pivotPoint.value.x = 0;  // the bone stays on the mirror plane
    } else {
      // The twin goes under the same part when this is the first bone of a joint on the plane,
      // making a fork, or when there is no partner; otherwise it goes under the partner. A pivot
      // of (0.3, 1, 0) gives the twin (-0.3, 1, 0).
      Art& side = (onlyChild && onPlane) || !p->mirrorPartner ? *p : *p->mirrorPartner;
      addMirrorBone(side, pivot.x, pivot.y, pivot.z);
    }
  }
  // The pivot is read from the part again because its x may have been set to 0 above.
  takeNewPart(n, *model, {joint.x + n.pivotPoint.value.x, joint.y + n.pivotPoint.value.y,
                          joint.z + n.pivotPoint.value.z});
}

void insertJointInBone() {
  Art* p = hoveredBone.parent;
  Art* c = hoveredBone.child;
  Quiltex* model = p ? p->model : nullptr;
  if (!p || !c || !model) return;
  const float f = hoveredBone.fraction;
  const Vec3<float> span = minus(c->worldCentre, p->worldCentre);
  // The fraction counts from the parent's joint: 0.25 of a span of (4, 0, 0) gives the pivot (1,
  // 0, 0).
  const Vec3<float> pivot{f * span.x, f * span.y, f * span.z};
  Art& n = insertBetween(hoveredBone.childIndex, *p, *c, pivot);

  if (mirrorObjects() && c->mirrorPartner) {
    Art& twin = *c->mirrorPartner;
    // The twin is looked for under the parent's partner first, then under the parent itself, where
    // both sides branch from one part. The first insertion replaced an entry without shifting the
    // others; if neither list holds the twin, only the clicked side gets a joint.
    int index = 0;
    if (p->mirrorPartner && findChildIndex(index, *p->mirrorPartner, twin))
      insertMirrorJoint(index, *p->mirrorPartner, twin, pivot.x, pivot.y, pivot.z);
    else if (findChildIndex(index, *p, twin))
      insertMirrorJoint(index, *p, twin, pivot.x, pivot.y, pivot.z);
  }
  const Vec3<float> joint = p->worldCentre;
  takeNewPart(n, *model, {joint.x + pivot.x, joint.y + pivot.y, joint.z + pivot.z});
  // Inserting a joint also starts an edit drag, so the new joint can follow the mouse from this
  // press on.
  editDragActive = true;
}
