// The aids of hair: a spot on every attached strand point of a Hair (red on the current attachment),
// whose drag slides the attachment over its lock's surface; the model cage for a Strand, and for a
// Lock outside the region mode.

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "aids/hair_aids.h"
#include "aids/handle_drag.h"
#include "aids/visual_aids.h"
#include "builds/hair.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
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
#include "view/geometry_2d.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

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

// ---------------------------------------------------------------------------
// The region aid: the border points of a lock as spots, its region polygons as outlines over them
// and as centroid fans (kept for the rectangle selection).

IndexedLineSet* aidLines() {
  return g_aidLineShape ? dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get()) : nullptr;
}

// The aid coordinate of the lock's border point 0, its border points added on first use.
int borderOffsetOf(Lock& lock, M_<Vec3<float>>& points, M_<Ptr<Node>>& children) {
  HairEditing& editing = hairEditing();
  for (int i = 0; i < editing.regionAidLocks.count; ++i)
    if (editing.regionAidLocks.data[i].get() == &lock) return editing.regionAidOffsets.data[i];
  const int offset = points.count;
  const float s = 1 / viewZoom();
  for (int b = 0; b < lock.border.value.count; ++b) {
    const Vec2<float> uv = lock.border.value.data[b];
    const Vec3<float> p = lock.pointAtUV(uv.x, uv.y);
    points.append(p);
    const bool selected = editing.regionLock.get() == &lock && editing.selectedBorderPoint == b;
    addMarker(children, selected ? g_redBall.get() : g_greenBall.get(), p, s);
  }
  return offset;
}

void drawRegionPolygon(Lock& lock, const int* corners, int n, IndexedLineSet& lines, M_<Vec3<float>>& points,
                       M_<Ptr<Node>>& children) {
  HairEditing& editing = hairEditing();
  const int offset = borderOffsetOf(lock, points, children);
  editing.regionAidOffsets.append(offset);
  editing.regionAidLocks.append(&lock);
  M_<int>& indices = lines.coordIndex.value;
  Vec3<float> centre{0, 0, 0};
  for (int k = 0; k < n; ++k) {
    const Vec3<float>& corner = points[unsigned(offset + corners[k])];
    indices.append(offset + corners[k]);
    centre = centre + corner;
  }
  indices.append(offset + corners[0]);
  indices.append(-1);
  centre = {centre.x / float(n), centre.y / float(n), centre.z / float(n)};
  editing.regionFanStarts.append(editing.regionFans.count / 3);
  for (int k = 0; k < n; ++k) {
    editing.regionFans.append(centre);
    editing.regionFans.append(points[unsigned(offset + corners[k])]);
    editing.regionFans.append(points[unsigned(offset + corners[(k + 1) % n])]);
  }
}

// Calls visit(first index, corner count) for every polygon of the region list; a count entry -k sets
// the corner count of the polygons after it. A polygon cut short by the end of the list ends the walk.
template <class Visit>
void forEachRegionPolygon(const M_<int>& region, Visit visit) {
  int n = 4;
  for (int i = 0; i < region.count;) {
    if (region.data[i] < 0) {
      n = -region.data[i++];
      continue;
    }
    if (n <= 0 || i + n > region.count) return;
    visit(i, n);
    i += n;
  }
}

void showRegionAid(Lock& lock) {
  IndexedLineSet* lines = aidLines();
  Coordinate* coord = lines ? lineSetCoord(*lines) : nullptr;
  if (!coord || !g_aidLineHolder) return;
  HairEditing& editing = hairEditing();
  lines->coordIndex.value.resize(0);
  coord->point.value.resize(0);
  M_<Ptr<Node>>& children = g_aidLineHolder->children.value;
  children.resize(0);
  children.append(Ptr<Node>(g_aidLineShape.get()));
  editing.regionAidOffsets.resize(0);
  editing.regionAidLocks.resize(0);
  editing.regionFans.resize(0);
  editing.regionFanStarts.resize(0);
  const M_<int>& region = lock.region.value;
  forEachRegionPolygon(region, [&](int first, int n) {
    drawRegionPolygon(lock, region.data + first, n, *lines, coord->point.value, children);
  });
  markLineSetStale(*lines);
  g_aidLineHolder->rotation.value = Rotation{};
  g_shownAid = g_aidLineHolder.get();
}

void showLockAid(Node& node) {
  auto& lock = static_cast<Lock&>(node);
  if (sceneMode() & kRegionModeBit)
    showRegionAid(lock);
  else
    showStrandOrLockCage(node);
}

// In the region mode the selected border point of the region-edited lock slides over its surface.
void dragLockHandle(Node&, const Vec3<float>& viewPoint) {
  HairEditing& editing = hairEditing();
  Lock* edited = editing.regionLock.get();
  if (!(sceneMode() & kRegionModeBit) || !edited) return;
  Vec2<float>& uv = edited->border.value[unsigned(editing.selectedBorderPoint)];
  findNearestPatchUV(*edited, viewToWorldPoint(viewPoint), uv.x, uv.y, false, false);
  mouseViewPosition = worldToViewPoint(edited->pointAtUV(uv.x, uv.y));
  handleDragMoved = true;
  showRegionAid(*edited);
}

void releaseSelectedModelInFlag() {
  Quiltex* model = selectedModel();
  if (!model || !model->autoIn.value || !model->in.value) return;
  model->in.value = false;
  setInFlagInBuildList(model->build.value, false);
}

void makeCurrentAttachment(Lock& lock, int j) {
  HairEditing& editing = hairEditing();
  editing.currentLock = &lock;
  editing.currentAttachment = j;
  repaintControlPanels();
  releaseSelectedModelInFlag();
}

Vec2<float> projected(const Vec3<float>& world) {
  return pickProjection(worldToViewPoint(world), g_perspective);
}

bool fanTriangleMeetsRectangle(const Vec3<float>* corners) {
  const Vec2<float> a = projected(corners[0]), b = projected(corners[1]), c = projected(corners[2]);
  for (const Vec2<float>& p : {a, b, c})
    if (isViewPointInSelectionRectangle(p.x, p.y)) return true;
  return triangleCrossesSelectionRect(a, b, c) || selectionCornerInTriangle(a, b, c);
}

}  // namespace

bool pickHairAttachmentSpot(Hair& hair) {
  for (Lock* lock : hair.flatLocks) {
    if (!lock->cage.value) continue;
    for (int j = 0; j < lock->scpi.value.count; ++j) {
      if (!attachmentShown(*lock, j)) continue;
      const Vec3<float> at = worldToViewPoint(attachedPoint(*lock, j));
      if (!hitTestHandle(g_perspective, at.x, at.y, at.z)) continue;
      makeCurrentAttachment(*lock, j);
      return true;
    }
  }
  hairEditing().currentLock.release();
  return false;
}

bool selectAttachmentOfStrandPoint(Hair& hair, Strand& strand) {
  hairEditing().currentLock.release();
  Lock* lock = nullptr;
  int j = 0;
  if (!hair.findAttachment(&strand, strand.editPositions[0u], lock, j)) return false;
  makeCurrentAttachment(*lock, j);
  return true;
}

bool pickRegionBorderPoint() {
  HairEditing& editing = hairEditing();
  for (int i = 0; i < editing.regionAidLocks.count; ++i) {
    Lock& lock = *editing.regionAidLocks.data[i];
    for (int b = 0; b < lock.border.value.count; ++b) {
      const Vec2<float> uv = lock.border.value.data[b];
      const Vec3<float> at = worldToViewPoint(lock.pointAtUV(uv.x, uv.y));
      if (!hitTestHandle(g_perspective, at.x, at.y, at.z)) continue;
      editing.regionLock = &lock;
      editing.selectedBorderPoint = b;
      return true;
    }
  }
  return false;
}

void selectRegionsInRectangle(Lock& lock) {
  HairEditing& editing = hairEditing();
  editing.selectedRegionFlags.resize(0);
  int polygon = 0;
  forEachRegionPolygon(lock.region.value, [&](int, int n) {
    bool meets = false;
    if (polygon < editing.regionFanStarts.count) {
      const int first = editing.regionFanStarts.data[polygon];
      for (int t = 0; t < n && !meets && 3 * (first + t) + 2 < editing.regionFans.count; ++t)
        meets = fanTriangleMeetsRectangle(editing.regionFans.data + 3 * (first + t));
    }
    editing.selectedRegionFlags.append(meets);
    ++polygon;
  });
  lock.showAid();
}

void addHairAids(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::Hair),
      AidOperations{.show = showHairAid, .drag = dragHairHandle, .center = centerViewOnHair});
  add(int(NodeTypeId::Strand), AidOperations{.show = showStrandOrLockCage});
  add(int(NodeTypeId::Lock), AidOperations{.show = showLockAid, .drag = dragLockHandle});
}
