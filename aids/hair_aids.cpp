// The aids of hair: a spot on every attached strand point of a Hair (red on the current attachment),
// whose drag slides the attachment over its lock's surface; the model cage for a Strand, and for a
// Lock outside the region mode.

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "aids/handle_drag.h"
#include "aids/visual_aids.h"
#include "builds/hair.h"
#include "core/modified.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_evaluation.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "ui/scene_tree_list.h"
#include "view/view_camera.h"

namespace {

bool attachmentShown(Lock& lock, int j) {
  return j < lock.strands.count && lock.strands.data[j] && j < lock.scpi.value.count;
}

Vec3<float> attachedPoint(Lock& lock, int j) {
  Strand& strand = *lock.strands.data[j];
  return strand.point.value[unsigned(lock.scpi.value.data[j])];
}

void showHairAid(Node& node) {
  auto& hair = static_cast<Hair&>(node);
  if (!g_aidLineHolder || !g_aidLineShape) return;
  if (auto* lines = dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get())) {
    lines->coordIndex.value.resize(0);
    if (Coordinate* coord = lineSetCoord(*lines)) coord->point.value.resize(0);
  }
  M_<Ptr<Node>>& children = g_aidLineHolder->children.value;
  children.resize(0);
  children.append(Ptr<Node>(g_aidLineShape.get()));
  const HairEditing& editing = hairEditing();
  const float s = 1 / viewZoom();
  for (Lock* lock : hair.flatLocks) {
    if (!lock->cage.value) continue;
    for (int j = 0; j < lock->scpi.value.count; ++j) {
      if (!attachmentShown(*lock, j)) continue;
      const bool current = editing.currentLock.get() == lock && editing.currentAttachment == j;
      addMarker(children, current ? g_redBall.get() : g_greenBall.get(), attachedPoint(*lock, j), s);
    }
  }
  g_aidLineHolder->rotation.value = Rotation{};
  g_shownAid = g_aidLineHolder.get();
}

Vec3<float> worldToViewPoint(const Vec3<float>& world) {
  Vec3<float> view = world;
  if (currentScene) Matrix::transformPoint(view, worldToViewMatrix(*currentScene), world.x, world.y, world.z);
  return view;
}

// The current attachment slides to the lock point nearest the dragged point; the handle follows the
// surface, and while the hair's row is selected the strand point moves with it.
void dragHairHandle(Node& node, const Vec3<float>& viewPoint) {
  auto& hair = static_cast<Hair&>(node);
  HairEditing& editing = hairEditing();
  Lock* lock = editing.currentLock.get();
  const int e = editing.currentAttachment;
  if (!lock || e < 0 || e >= lock->hole.value.count) return;
  Vec2<float>& uv = lock->hole.value.data[e];
  findNearestPatchUV(*lock, viewToWorldPoint(viewPoint), uv.x, uv.y, false, false);
  const Vec3<float> onSurface = lock->pointAtUV(uv.x, uv.y);
  mouseViewPosition = worldToViewPoint(onSurface);
  handleDragMoved = true;
  if (selectedHair() != &hair || !attachmentShown(*lock, e)) return;
  Strand& strand = *lock->strands.data[e];
  const int m = lock->scpi.value.data[e];
  const float w = strand.weight.value[unsigned(m)];
  strand.point.value[unsigned(m)] = {onSurface.x * w, onSurface.y * w, onSurface.z * w};
  if (m < strand.designPoint.value.count) strand.designPoint.value[unsigned(m)] = onSurface;
  if (Quiltex* model = hair.targetModel()) model->rebuildPatches();
  markModified();
  showHairAid(hair);
}

bool centerViewOnHair(Node&) {
  const HairEditing& editing = hairEditing();
  Lock* lock = editing.currentLock.get();
  if (!lock || !currentScene || !attachmentShown(*lock, editing.currentAttachment)) return true;
  Strand& strand = *lock->strands.data[editing.currentAttachment];
  const int m = lock->scpi.value.data[editing.currentAttachment];
  const Vec3<float> p = m < strand.designPoint.value.count ? strand.designPoint.value[unsigned(m)]
                                                            : strand.point.value[unsigned(m)];
  currentScene->viewCenter = {-p.x, -p.y, -p.z};
  return true;
}

void showStrandOrLockCage(Node& node) {
  showCageAid(dynamic_cast<Quiltex*>(static_cast<NurbsPatch&>(node).model));
}

}  // namespace

void addHairAids(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::Hair),
      AidOperations{.show = showHairAid, .drag = dragHairHandle, .center = centerViewOnHair});
  add(int(NodeTypeId::Strand), AidOperations{.show = showStrandOrLockCage});
  add(int(NodeTypeId::Lock), AidOperations{.show = showStrandOrLockCage});
}
