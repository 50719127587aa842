// The aids of the tug effects: a sine tug's outline of effect, the line to its distance handle and
// the outline shifted by its decay, with a marker on every tug's distance handle; a radial tug's
// circle facing the viewer round its location and the line to its displaced point.

#include <cmath>
#include <numbers>

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "aids/handle_drag.h"
#include "core/node_type_ids.h"
#include "effects/tugs.h"
#include "model/transform_matrices.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "render/gizmo_scene.h"
#include "view/view_mapping.h"

namespace {

// The index runs below rely on this count: an outline fills points 0 to 999, the two ends of the
// straight line are 1000 and 1001, and a second outline starts at 1002.
constexpr int kOutlinePoints = 1000;

// (rx cos t, r sin t - shift, 0) x m for t = i / 999 x 2π: the last point repeats the first.
void appendOutline(M_<Vec3<float>>& points, float rx, float r, float shift, const Matrix& m) {
  // Divided by one less than the count, so that i = 999 gives the full turn and the outline closes
  // without a repeated index.
  const double step = 2 * std::numbers::pi / (kOutlinePoints - 1);
  for (int i = 0; i < kOutlinePoints; ++i) {
    const double t = i * step;
    // The shift is taken off before the matrix is applied, so it runs along the frame's own y axis
    // and not the model's.
    points.append(carried(m, {float(rx * std::cos(t)), float(r * std::sin(t)) - shift, 0}));
  }
}

// Writes no -1 after the run; the caller separates it from the next line.
void appendRun(M_<int>& indices, int first, int count) {
  for (int i = 0; i < count; ++i) indices.append(first + i);
}

void showOnHandleGroup(IndexedLineSet& lines) {
  g_aidLineHolder->rotation.value = Rotation{0, 0, 1, 0};
  g_shownAid = g_aidLineHolder.get();
  markLineSetStale(lines);
}

void showSineTugAid(Node& node) {
  auto& tug = static_cast<SineTug&>(node);
  // Tested before any list is read at the selected index. A tug without a distance leaves the
  // shown aid as it was.
  if (!tug.distance.value.count) return;
  const int s = selectedHandle(tug);
  const auto [lines, coord] = handleAidLines();
  if (!coord) return;
  const float r = tug.radius.value[unsigned(s)];
  // xScale stretches the outline along the frame's x axis only: a radius of 2 with xScale 1.5
  // gives half-widths of 3 and 2.
  const float rx = tug.xScale.value[unsigned(s)] * r;
  const float decay = tug.decay.value[unsigned(s)];
  const Vec3<float> location = tug.location.value[unsigned(s)];
  // The scale is 1, so the frame only turns and moves the outline, and the radii keep their stored
  // size.
  const Matrix frame = transformMatrix({1, 1, 1}, tug.orientation.value[unsigned(s)], location);
  M_<Vec3<float>>& points = coord->point.value;
  points.resize(0);
  appendOutline(points, rx, r, 0, frame);
  // The handle stands at eight times the stored distance along the tug's own y axis: a distance of
  // 0.5 puts it 4 units from the location. The markers below use the same factor, and the two must
  // agree for the red ball to sit on the line's end.
  points.append(location).append(carried(frame, {0, 8 * tug.distance.value[unsigned(s)], 0}));
  appendOutline(points, rx, r, decay, frame);
  M_<int>& indices = lines->coordIndex.value;
  indices.resize(0);
  appendRun(indices, 0, kOutlinePoints);
  indices.append(-1).append(kOutlinePoints).append(kOutlinePoints + 1).append(-1);
  appendRun(indices, kOutlinePoints + 2, kOutlinePoints);

  Transform& group = *g_aidLineHolder;
  restartHandleGroup(group);
  const float scale = 1 / viewZoom();
  // Goes by the radius count but reads distance, orientation and location at the same index, so
  // those lists must have an element for each radius.
  for (int l = 0; l < tug.radius.value.count; ++l) {
    // Turning the offset and then adding the location gives the same point as carrying it through
    // the frame, without building a matrix for each tug.
    const Vec3<float> handle =
        tug.orientation.value[unsigned(l)].rotateVector({0, 8 * tug.distance.value[unsigned(l)], 0});
    addMarker(group.children.value, l == s ? g_redBall.get() : g_greenBall.get(),
              tug.location.value[unsigned(l)] + handle, scale);
  }
  showOnHandleGroup(*lines);
}

void showRadialTugAid(Node& node) {
  auto& tug = static_cast<RadialTug&>(node);
  if (!tug.location.value.count) return;
  const int s = selectedHandle(tug);
  const auto [lines, coord] = handleAidLines();
  if (!coord) return;
  const Vec3<float> location = tug.location.value[unsigned(s)];
  const Vec3<float> displaced = location + tug.displacement.value[unsigned(s)];
  // The matrix already holds the radius and the centre, which is why the outline below is a plain
  // unit circle.
  const Matrix facing = viewFacingCircleMatrix(tug.radius.value[unsigned(s)], location);
  M_<Vec3<float>>& points = coord->point.value;
  points.resize(0);
  appendOutline(points, 1, 1, 0, facing);
  // These become points 1000 and 1001, the straight line from the location to the displaced point.
  points.append(location).append(displaced);
  M_<int>& indices = lines->coordIndex.value;
  indices.resize(0);
  appendRun(indices, 0, kOutlinePoints);
  indices.append(-1).append(kOutlinePoints).append(kOutlinePoints + 1);
  showOnHandleGroup(*lines);
}

}  // namespace

void addTugAids(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::SineTug), AidOperations{.show = showSineTugAid});
  add(int(NodeTypeId::RadialTug), AidOperations{.show = showRadialTugAid});
}
