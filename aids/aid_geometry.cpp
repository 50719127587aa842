/*
 * Builds the points, indices and marker Transforms from which the aids are drawn, mostly inside
 * gizmo pieces held in globals. An aid fetches its line set, writes points into the Coordinate,
 * numbers them and then marks the set stale. Its group holds the line shape as child 0 with the
 * markers behind it. Markers are either made anew with restartHandleGroup and addMarker, or reused
 * with fitHandleMarkers and placeMarker.
 */
#include "aids/aid_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "render/gizmo_scene.h"
#include "view/geometry_2d.h"
#include "view/model_view_matrices.h"

float viewZoom() {
  return currentScene ? currentScene->viewScale.x : 1;
}

void setSequentialIndices(M_<int>& indices, const M_<Vec3<float>>& points) {
  indices.resize(points.count);
  // Four indices a store: a curve aid refreshed during a drag numbers a thousand points and more.
  typedef int FourIndices __attribute__((vector_size(16)));
  int* out = indices.data;
  const int count = indices.count;
  FourIndices next = {0, 1, 2, 3};
  int i = 0;
  // Each round writes four indices and adds 4 to all lanes; memcpy lets the store go to an address
  // without 16-byte alignment. For 10 points two rounds write 0 to 7 and the loop after it writes
  // 8 and 9.
  for (; i + 4 <= count; i += 4, next += 4) std::memcpy(out + i, &next, sizeof next);
  for (; i < count; ++i) out[i] = i;
}

void appendArc(M_<Vec3<float>>& points, float cx, float cy, double radius, double startAngle, double sweep) {
  // A sweep of π/2 gives 0.25 × 100 = 25 segments and so 26 points. The minimum of 2 keeps n above
  // zero for the division below, even for a zero sweep. The sign of the sweep survives in the
  // step, so a negative one runs clockwise.
  const int n = int(std::max(std::fabs(sweep) / (2 * std::numbers::pi) * 100, 2.0));
  const double step = sweep / n;
  for (int i = 0; i <= n; ++i) {
    const double a = startAngle + i * step;
    points.append(Vec3<float>{float(cx + radius * std::cos(a)), float(cy + radius * std::sin(a)), 0});
  }
}

void resetToIdentity(Transform& transform) {
  transform.translation.value = Vec3<float>{0, 0, 0};
  transform.rotation.value = Rotation{0, 0, 1, 0};
  transform.scale.value = Vec3<float>{1, 1, 1};
}

void cutChildrenBackTo(Transform& transform, int kept) {
  M_<Ptr<Node>>& children = transform.children.value;
  // The test keeps this a pure cut: without it a shorter list would be resized up to `kept`.
  if (children.count > kept) children.resize(kept);
}

void addMarker(M_<Ptr<Node>>& children, Node* ball, const Vec3<float>& at, float s) {
  Ptr<Transform> marker(new Transform);
  marker->translation.value = at;
  marker->scale.value = Vec3<float>{s, s, s};
  if (ball) marker->children.value.append(Ptr<Node>(ball));
  children.append(Ptr<Node>(marker.get()));
}

Coordinate* lineSetCoord(IndexedLineSet& lines) {
  return dynamic_cast<Coordinate*>(lines.coord.value.get());
}

Color* lineSetColor(IndexedLineSet& lines) {
  return dynamic_cast<Color*>(lines.color.value.get());
}

void markLineSetStale(IndexedLineSet& lines) {
  // The flag is cleared on the set and also on its Coordinate and Color, since each node carries
  // its own.
  lines.built = 0;
  if (Coordinate* coord = lineSetCoord(lines)) coord->built = 0;
  if (Color* color = lineSetColor(lines)) color->built = 0;
}

IndexedLineSet* aidLineSet() {
  return g_aidLineShape ? dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get()) : nullptr;
}

AidLines handleAidLines() {
  IndexedLineSet* lines = aidLineSet();
  Coordinate* coord = lines ? lineSetCoord(*lines) : nullptr;
  if (!coord || !g_aidLineHolder) return {};
  return {lines, coord};
}

void restartHandleGroup(Transform& group) {
  M_<Ptr<Node>>& children = group.children.value;
  children.resize(0);
  children.append(Ptr<Node>(g_aidLineShape.get()));
}

void fitHandleMarkers(Transform& group, int count) {
  fitMarkersAfter(group, g_aidLineShape.get(), count);
}

void fitMarkersAfter(Transform& group, Node* lineShape, int count) {
  M_<Ptr<Node>>& children = group.children.value;
  // Reuse is only possible when child 0 is this very line shape; otherwise the list starts over
  // and all markers are made again below.
  if (children.count == 0 || children.data[0].get() != lineShape) {
    children.resize(0);
    children.append(Ptr<Node>(lineShape));
  }
  // The extra one is the line shape in slot 0: for 3 markers the list ends with 4 children,
  // markers at 1 to 3.
  if (children.count > count + 1) children.resize(count + 1);
  // A marker is a plain Transform; the type id tells it apart without a search of the class tree.
  for (int i = 1; i < children.count; ++i) {
    const Node* child = children.data[i].get();
    if (!child || child->typeId() != int(NodeTypeId::Transform)) children.data[i] = Ptr<Node>(new Transform);
  }
  while (children.count < count + 1) children.append(Ptr<Node>(new Transform));
}

void placeMarker(Transform& marker, Node* ball, const Vec3<float>& at, float s) {
  marker.translation.value = at;
  marker.scale.value = Vec3<float>{s, s, s};
  M_<Ptr<Node>>& held = marker.children.value;
  // A marker that already holds just this ball keeps its child list untouched, so a drag that only
  // moves markers rewrites no children.
  if (held.count == 1 && held.data[0].get() == ball) return;
  held.resize(0);
  if (ball) held.append(Ptr<Node>(ball));
}

bool cageGizmoReady() {
  return g_cageHolder && g_cageLines && g_cageCoord && g_cageColor;
}

void appendCircle(M_<Vec3<float>>& points, const Matrix& m) {
  // 128 steps of π/64 make the full turn, and the inclusive bound adds the closing point. Before m
  // is applied, k = 32 lies at (0, 1, 0).
  for (int k = 0; k <= 128; ++k) {
    const double a = k * std::numbers::pi / 64;
    Vec3<float> p;
    Matrix::transformPoint(p, m, float(std::cos(a)), float(std::sin(a)), 0);
    points.append(p);
  }
}

void appendSelectionRectangleLoop(M_<Vec3<float>>& points, M_<int>& indices, bool toWorld) {
  const SelectionRectangle& r = selectionRectangle;
  // Without a scene there is no view to invert, so the corners stay in view coordinates even when
  // toWorld is true.
  const Matrix mapping = toWorld && currentScene ? viewToWorldMatrix(*currentScene) : Matrix{};
  // Taken before the corners are appended, so the loop refers to them and not to earlier points:
  // with 8 points already there the indices are 8, 9, 10, 11, 8.
  const int first = points.count;
  for (const Vec3<float>& corner : {Vec3<float>{r.x0, r.y1, r.z0}, Vec3<float>{r.x1, r.y1, r.z1},
                                    Vec3<float>{r.x1, r.y0, r.z0}, Vec3<float>{r.x0, r.y0, r.z0}}) {
    Vec3<float> world;
    Matrix::transformPoint(world, mapping, corner.x, corner.y, corner.z);
    points.append(world);
  }
  for (int k : {0, 1, 2, 3, 0}) indices.append(first + k);
}

bool rubberBandGroupShown() {
  return g_selectionOutlineGroup && g_shownAid == g_selectionOutlineGroup.get();
}

void writeRubberBandShape(bool toWorld) {
  Node* geometry = g_selectionOutlineShape ? g_selectionOutlineShape->geometry.value.get() : nullptr;
  auto* lines = dynamic_cast<IndexedLineSet*>(geometry);
  Coordinate* coord = lines ? lineSetCoord(*lines) : nullptr;
  if (!coord) return;
  // Both lists are emptied together, because the loop's indices count from the points already
  // present and must start at 0 here.
  coord->point.value.resize(0);
  lines->coordIndex.value.resize(0);
  appendSelectionRectangleLoop(coord->point.value, lines->coordIndex.value, toWorld);
  markLineSetStale(*lines);
}

Matrix viewFacingCircleMatrix(float r, const Vec3<float>& c) {
  Matrix m, step;
  if (currentScene) {
    const Rotation inverse = currentScene->viewOrientation.inverse();
    m.setRotation(inverse.x, inverse.y, inverse.z, inverse.angle);
  }
  // Scale comes before translation so that the centre c is not multiplied by r. Without a scene
  // the rotation step is skipped and the circle stays parallel to the plane z = 0.
  step.setScale(r, r, r);
  Matrix::multiply(m, m, step);
  step.setTranslation(c.x, c.y, c.z);
  Matrix::multiply(m, m, step);
  return m;
}
