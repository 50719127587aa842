// The aids of hair: a spot on every attached strand point of a Hair (red on the current attachment),
// whose drag slides the attachment over its lock's surface; the model cage for a Strand, and for a
// Lock outside the region mode.

#include <algorithm>

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "aids/hair_aids.h"
#include "aids/handle_drag.h"
#include "aids/visual_aids.h"
#include "builds/hair.h"
#include "builds/hair_regions.h"
#include "builds/hair_tools.h"
#include "model/change_path.h"
#include "nodes/appearance.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_evaluation.h"
#include "render/gizmo_scene.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/window_paint.h"
#include "view/geometry_2d.h"
#include "view/hover_state.h"
#include "view/patch_point_mirror.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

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
      if (!isHairSpotShown(*lock, j)) continue;
      const bool current = editing.currentLock.get() == lock && editing.currentAttachment == j;
      addMarker(children, current ? g_redBall.get() : g_greenBall.get(), hairSpotPoint(*lock, j), s);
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

// The strand's point m takes the surface point, weighted, as the transform tool's axis switches
// allow (the model's shared point with it); its design point and its mirror twin follow, and the
// model re-derives its patches.
void moveAttachedStrandPoint(Strand& strand, int m, const Vec3<float>& onSurface, Quiltex* model) {
  const float w = strand.weight.value[unsigned(m)];
  const Vec3<float> weighted{onSurface.x * w, onSurface.y * w, onSurface.z * w};
  M_<Vec3<float>>& points = strand.point.value;
  const M_<int>& shared = strand.cpIndex.value;
  if (g_transformCP && model && m < shared.count && unsigned(shared.data[m]) < unsigned(model->cp.value.count))
    TransformCP::applyTugAxes(*g_transformCP, points, m, model->cp.value, weighted, strand.cpIndex.value);
  else
    points[unsigned(m)] = weighted;
  const Vec3<float> moved = points[unsigned(m)];
  if (w != 0 && m < strand.designPoint.value.count)
    strand.designPoint.value[unsigned(m)] = {moved.x / w, moved.y / w, moved.z / w};
  mirrorPatchPoint(m, strand);
  if (!model) return;
  markPatchesRederived(*model);
  model->refreshSelectedPartAid();
}

// With another row selected the spot drags the selected control points: the transform tool moves
// the first of them onto the handle.
void moveSelectedPointsOntoHandle(const Vec3<float>& onSurface, Quiltex* model) {
  TransformCP* tool = g_transformCP.get();
  if (!tool || selectedControlPointStarts.count == 0) return;
  tool->translation.set(onSurface - selectedControlPointStarts.data[0]);
  tool->update();
  markModified();
  if (!model) return;
  markModelChanged(*model);
  model->meshDirty = true;
}

// The current attachment slides to the lock point nearest the dragged point and the handle follows
// the surface. While the hair's row is selected the strand point moves with it; otherwise the
// selected control points follow the handle.
void dragHairHandle(Node& node, const Vec3<float>& viewPoint) {
  auto& hair = static_cast<Hair&>(node);
  HairEditing& editing = hairEditing();
  Lock* lock = editing.currentLock.get();
  const int e = editing.currentAttachment;
  if (!lock || e < 0 || e >= lock->hole.value.count) return;
  Vec2<float>& uv = lock->hole.value.data[e];
  findNearestPatchUV(*lock, viewToWorldPoint(viewPoint), uv.x, uv.y, false, false);
  const Vec3<float> onSurface = lock->pointAtUV(uv.x, uv.y);
  placeDragPoint(worldToViewPoint(onSurface));
  handleDragMoved = true;
  if (selectedNodeIfAny() != &hair) return moveSelectedPointsOntoHandle(onSurface, hair.targetModel());
  if (!isHairSpotShown(*lock, e)) return;
  moveAttachedStrandPoint(*lock->strands.data[e], lock->scpi.value.data[e], onSurface, hair.targetModel());
  markModified();
  showHairAid(hair);
}

// A strand's points drag as a patch's while the selected row lies inside a hair, and not at all
// outside one.
void dragStrandHandle(Node& node, const Vec3<float>& viewPoint) {
  if (selectedHair()) dragPatchControlPoints(node, viewPoint);
}

bool centerViewOnHair(Node&) {
  const HairEditing& editing = hairEditing();
  Lock* lock = editing.currentLock.get();
  if (!lock || !currentScene || !isHairSpotShown(*lock, editing.currentAttachment)) return true;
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
// The region aid: the border points of the locks a lock's region pairs name, as spots; each pair's
// feeding polygon over its feeding lock's border and its own polygon over the lock's, as outlines
// and as centroid fans, red while selected and cyan otherwise; a running rubber band's rectangle.

IndexedLineSet* aidLines() {
  return g_aidLineShape ? dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get()) : nullptr;
}

// A fans' shape, made on first use: a face set seen from both sides in one flat colour (emitted, so
// the light and the faces' turn do not darken it).
IndexedFaceSet& fanFaces(Ptr<Node>& slot, const Color3f& colour) {
  auto* shape = dynamic_cast<Shape*>(slot.get());
  if (!shape) {
    shape = new Shape();
    slot = shape;
    auto* look = new Appearance();
    auto* material = new Material();
    material->diffuseColor.value = {0, 0, 0};
    material->emissiveColor.value = colour;
    look->material.value = material;
    shape->appearance.value = look;
    auto* faces = new IndexedFaceSet();
    faces->coord.value = new Coordinate();
    faces->solid.value = false;
    shape->geometry.value = faces;
  }
  return *static_cast<IndexedFaceSet*>(shape->geometry.value.get());
}

IndexedFaceSet& regionFanFaces(bool selected) {
  HairEditing& editing = hairEditing();
  return selected ? fanFaces(editing.selectedFanShape, {1, 0, 0}) : fanFaces(editing.otherFanShape, {0, 1, 1});
}

M_<Vec3<float>>& fanPoints(IndexedFaceSet& faces) {
  return static_cast<Coordinate&>(*faces.coord.value).point.value;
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

bool cornersInside(const Lock& lock, const int* corners, int n) {
  for (int k = 0; k < n; ++k)
    if (corners[k] < 0 || corners[k] >= lock.border.value.count) return false;
  return n > 0;
}

bool polygonSelected(int polygon) {
  const M_<bool>& flags = hairEditing().selectedRegionFlags;
  return polygon < flags.count && flags.data[polygon];
}

void appendFan(int polygon, const Vec3<float>& centre, const Vec3<float>* corners, int n) {
  IndexedFaceSet& faces = regionFanFaces(polygonSelected(polygon));
  M_<Vec3<float>>& points = fanPoints(faces);
  const int first = points.count;
  points.append(centre);
  for (int k = 0; k < n; ++k) points.append(corners[k]);
  for (int k = 0; k < n; ++k) {
    faces.coordIndex.value.append(first);
    faces.coordIndex.value.append(first + 1 + k);
    faces.coordIndex.value.append(first + 1 + (k + 1) % n);
    faces.coordIndex.value.append(-1);
  }
}

// One polygon side over its lock's border (none: a pair without a feeding lock, or corners its
// border lacks, keeps its number but draws nothing).
void drawRegionPolygon(Lock* lock, int polygon, const int* corners, int n, IndexedLineSet& lines,
                       M_<Vec3<float>>& points, M_<Ptr<Node>>& children) {
  HairEditing& editing = hairEditing();
  editing.regionFanStarts.append(editing.regionFans.count / 3);
  if (!lock || !cornersInside(*lock, corners, n)) {
    editing.regionAidOffsets.append(-1);
    editing.regionAidLocks.append(nullptr);
    return;
  }
  const int offset = borderOffsetOf(*lock, points, children);
  editing.regionAidOffsets.append(offset);
  editing.regionAidLocks.append(lock);
  M_<int>& indices = lines.coordIndex.value;
  M_<Vec3<float>> drawn;
  Vec3<float> centre{0, 0, 0};
  for (int k = 0; k < n; ++k) {
    drawn.append(points[unsigned(offset + corners[k])]);
    indices.append(offset + corners[k]);
    centre = centre + drawn.data[k];
  }
  indices.append(offset + corners[0]);
  indices.append(-1);
  centre = {centre.x / float(n), centre.y / float(n), centre.z / float(n)};
  for (int k = 0; k < n; ++k) {
    editing.regionFans.append(centre);
    editing.regionFans.append(drawn.data[k]);
    editing.regionFans.append(drawn.data[(k + 1) % n]);
  }
  appendFan(polygon, centre, drawn.data, n);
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

// The lock of the selected row's parent row, which feeds pair 0 of the selected lock.
Lock* parentLockOfSelectedRow(Lock& lock) {
  if (!currentScene || selectedNodeIfAny() != &lock) return nullptr;
  return dynamic_cast<Lock*>(sceneTreeParentNode(currentScene->selLine.value));
}

void emptyRegionAid(IndexedLineSet& lines, Coordinate& coord) {
  HairEditing& editing = hairEditing();
  lines.coordIndex.value.resize(0);
  coord.point.value.resize(0);
  M_<Ptr<Node>>& children = g_aidLineHolder->children.value;
  children.resize(0);
  children.append(Ptr<Node>(g_aidLineShape.get()));
  editing.regionAidOffsets.resize(0);
  editing.regionAidLocks.resize(0);
  editing.regionFans.resize(0);
  editing.regionFanStarts.resize(0);
  for (bool selected : {false, true}) {
    IndexedFaceSet& faces = regionFanFaces(selected);
    fanPoints(faces).resize(0);
    faces.coordIndex.setLength(0);
  }
}

void showRegionAid(Lock& lock) {
  IndexedLineSet* lines = aidLines();
  Coordinate* coord = lines ? lineSetCoord(*lines) : nullptr;
  if (!coord || !g_aidLineHolder) return;
  emptyRegionAid(*lines, *coord);
  M_<Ptr<Node>>& children = g_aidLineHolder->children.value;
  const M_<int>& region = lock.region.value;
  int polygon = 0;
  for (const RegionPair& pair : regionPairs(lock, parentLockOfSelectedRow(lock))) {
    drawRegionPolygon(pair.feedingLock, polygon++, region.data + pair.feeding.first, pair.feeding.count, *lines,
                      coord->point.value, children);
    drawRegionPolygon(&lock, polygon++, region.data + pair.own.first, pair.own.count, *lines, coord->point.value,
                      children);
  }
  if (polygon == 0) borderOffsetOf(lock, coord->point.value, children);
  // A rubber band being drawn on the lock shows inside its aid.
  if (g_viewDrag.rubberBandRunning) appendSelectionRectangleLoop(coord->point.value, lines->coordIndex.value);
  children.append(hairEditing().otherFanShape);
  children.append(hairEditing().selectedFanShape);
  markLineSetStale(*lines);
  g_aidLineHolder->rotation.value = Rotation{};
  g_shownAid = g_aidLineHolder.get();
}

void showLockAid(Node& node) {
  auto& lock = static_cast<Lock&>(node);
  if (editModeBits() & kRegionModeBit)
    showRegionAid(lock);
  else
    showStrandOrLockCage(node);
}

// In the region mode the selected border point of the region-edited lock slides over its surface;
// otherwise the lock's control points drag as a patch's.
void dragLockHandle(Node& node, const Vec3<float>& viewPoint) {
  HairEditing& editing = hairEditing();
  Lock* edited = editing.regionLock.get();
  if (!(editModeBits() & kRegionModeBit) || !edited) return dragPatchControlPoints(node, viewPoint);
  Vec2<float>& uv = edited->border.value[unsigned(editing.selectedBorderPoint)];
  findNearestPatchUV(*edited, viewToWorldPoint(viewPoint), uv.x, uv.y, false, false);
  placeDragPoint(worldToViewPoint(edited->pointAtUV(uv.x, uv.y)));
  handleDragMoved = true;
  showRegionAid(*edited);
}

Vec2<float> projected(const Vec3<float>& world) {
  return pickProjection(worldToViewPoint(world), perspectiveView);
}

bool fanTriangleMeetsRectangle(const Vec3<float>* corners) {
  const Vec2<float> a = projected(corners[0]), b = projected(corners[1]), c = projected(corners[2]);
  for (const Vec2<float>& p : {a, b, c})
    if (isViewPointInSelectionRectangle(p.x, p.y)) return true;
  return triangleCrossesSelectionRect(a, b, c) || selectionCornerInTriangle(a, b, c);
}

}  // namespace

void selectRegionsInRectangle(Lock& lock) {
  HairEditing& editing = hairEditing();
  editing.selectedRegionFlags.resize(0);
  int polygon = 0;
  forEachRegionPolygon(lock.region.value, [&](int, int n) {
    bool meets = false;
    if (polygon < editing.regionFanStarts.count) {
      const int first = editing.regionFanStarts.data[polygon];
      const int end = polygon + 1 < editing.regionFanStarts.count ? editing.regionFanStarts.data[polygon + 1]
                                                                 : editing.regionFans.count / 3;
      for (int t = first; t < std::min(end, first + n) && !meets; ++t)
        meets = fanTriangleMeetsRectangle(editing.regionFans.data + 3 * t);
    }
    editing.selectedRegionFlags.append(meets);
    ++polygon;
  });
  lock.showAid();
}

void addHairAids(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::Hair),
      AidOperations{.show = showHairAid, .drag = dragHairHandle, .center = centerViewOnHair});
  add(int(NodeTypeId::Strand), AidOperations{.show = showStrandOrLockCage, .drag = dragStrandHandle});
  add(int(NodeTypeId::Lock), AidOperations{.show = showLockAid, .drag = dragLockHandle});
}
