// The aids of the nodes that generate a surface from a net of points: a Bezier patch's zones (the
// net of every zone, markers on the selected zone), a subdivision cage (every quad closed, markers on
// the selected quad's corners) and the primitive builds, which show their patch's cage while the
// transform tool moves whole objects and nothing otherwise.

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "aids/handle_drag.h"
#include "builds/box_rectangle_builds.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/sphere_torus_builds.h"
#include "builds/subdivision_build.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "effects/bezier_patch.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "view/geometry_2d.h"
#include "view/hover_state.h"
#include "view/model_view_matrices.h"
#include "view/view_mapping.h"

namespace {

void appendRow(M_<int>& indices, int first, int step, int count) {
  for (int i = 0; i < count; ++i) indices.append(first + i * step);
  indices.append(-1);
}

// The rows, then the columns of a du x dv net whose points start at b.
void appendNetLines(M_<int>& indices, int b, int du, int dv) {
  for (int r = 0; r < dv; ++r) appendRow(indices, b + r * du, 1, du);
  for (int c = 0; c < du; ++c) appendRow(indices, b + c, du, dv);
}

void showOnHandleGroup(IndexedLineSet& lines) {
  g_aidLineHolder->rotation.value = Rotation{0, 0, 1, 0};
  g_shownAid = g_aidLineHolder.get();
  markLineSetStale(lines);
}

// While a rubber band is shown, only its rectangle follows the pointer.
bool redrawRubberBand() {
  if (!rubberBandGroupShown()) return false;
  writeRubberBandShape(true);
  return true;
}

void showBezierPatchAid(Node& node) {
  auto& patch = static_cast<BezierPatch&>(node);
  const M_<Vec3<float>>& points = patch.point.value;
  if (points.count == 0) {
    g_shownAid = nullptr;
    return;
  }
  if (redrawRubberBand()) return;
  const int sel = selectedHandle(patch, 0);
  const int zone = selectedHandle(patch, 3);
  const auto [lines, coord] = handleAidLines();
  if (!coord) return;
  coord->point.value = points;
  M_<int>& indices = lines->coordIndex.value;
  indices.resize(0);
  Transform& group = *g_aidLineHolder;
  restartHandleGroup(group);
  const float s = 1 / viewZoom();
  const M_<Vec2<float>>& dims = patch.dim.value;
  int b = 0;
  for (int z = 0; z < dims.count; ++z) {
    const int du = int(dims.data[z].x), dv = int(dims.data[z].y);
    appendNetLines(indices, b, du, dv);
    if (z == zone)
      for (int j = 0; j < du * dv; ++j)
        addMarker(group.children.value, b + j == sel ? g_redBall.get() : g_greenBall.get(),
                  patch.point.value[unsigned(b + j)], s);
    b += du * dv;
  }
  showOnHandleGroup(*lines);
}

// The selected corner red, the next one round the quad green, the other two blue.
Node* cornerBall(int corner, int selected) {
  if (corner == selected) return g_redBall.get();
  return corner == (selected + 1) % 4 ? g_greenBall.get() : g_blueBall.get();
}

void showSubdivisionAid(Node& node) {
  auto& cage = static_cast<Subdivision&>(node);
  const M_<Vec3<float>>& points = cage.point.value;
  if (points.count == 0) {
    g_shownAid = nullptr;
    return;
  }
  selectedHandle(cage);
  const auto [lines, coord] = handleAidLines();
  if (!coord) return;
  coord->point.value = points;
  const M_<int>& quads = cage.coordIndex.value;
  M_<int>& indices = lines->coordIndex.value;
  indices.resize(0);
  for (int q = 0; q + 3 < quads.count; q += 4)
    indices.append(quads.data[q]).append(quads.data[q + 1]).append(quads.data[q + 2]).append(quads.data[q + 3])
        .append(quads.data[q]).append(-1);
  Transform& group = *g_aidLineHolder;
  restartHandleGroup(group);
  const float s = 1 / viewZoom();
  for (int i = 0; i < 4; ++i) {
    const int corner = quads[unsigned(4 * cage.currentFace + i)];
    addMarker(group.children.value, cornerBall(i, cage.currentCorner), points[unsigned(corner)], s);
  }
  showOnHandleGroup(*lines);
}

void showPrimitiveBuildAid(Node& node) {
  if (!transformCPSelectsObjects()) {
    g_shownAid = nullptr;
    return;
  }
  static_cast<ShapeBuild&>(node).primaryPatch()->showAid();
}

}  // namespace

void addPatchGeneratorAids(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::BezierPatch), AidOperations{.show = showBezierPatchAid});
  add(int(NodeTypeId::Subdivision), AidOperations{.show = showSubdivisionAid});
  for (NodeTypeId type : {NodeTypeId::SphereBuild, NodeTypeId::CylinderBuild, NodeTypeId::ConeBuild,
                          NodeTypeId::TorusBuild, NodeTypeId::BoxBuild, NodeTypeId::RectangleBuild})
    add(int(type), AidOperations{.show = showPrimitiveBuildAid});
}
