// The aids of the ring build (its selected ring's four extent handles), the colour sweep (its
// colour stops along its axis) and three mesh edits: the joint centring and the ownership transfer
// hand the drawing to their clues, the cylinder transfer shows its cylinder.

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "builds/color_sweep.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/ring_build.h"
#include "core/node_type_ids.h"
#include "edits/transfer_bcyl.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "render/gizmo_scene.h"
#include "render/model_mesh.h"
#include "view/clue_nodes.h"
#include "view/handle_grabs.h"
#include "view/view_mapping.h"

namespace {

bool ringPiecesReady() {
  return g_ringHolder && g_ringCentre && g_ringHandle1 && g_ringHandle2 && g_ringHandle3 && g_ringHandle4;
}

void setMarkerScale(Transform& marker, float s) {
  marker.scale.value = Vec3<float>{s, s, s};
}

// The extents of the selected ring towards -x, +x, -z and +z, carried by the ring's frame.
void showRingBuildAid(Node& node) {
  auto& build = static_cast<RingBuild&>(node);
  const int a = (*build.fieldInts())[0];
  if (a < 0 || a >= build.scaleX.value.count || !ringPiecesReady()) return;
  const Matrix frame = ringFrame(build);
  const Vec2<float> x = build.scaleX.value[unsigned(a)];
  const Vec2<float> z = build.scaleZ.value[unsigned(a)];
  g_ringHandle1->translation.value = carried(frame, {-x.x, 0, 0});
  g_ringHandle2->translation.value = carried(frame, {x.y, 0, 0});
  g_ringHandle3->translation.value = carried(frame, {0, 0, -z.x});
  g_ringHandle4->translation.value = carried(frame, {0, 0, z.y});
  g_ringCentre->translation.value = carried(frame, {0, 0, 0});
  const float s = 1 / viewZoom();
  for (Transform* handle : {g_ringCentre.get(), g_ringHandle1.get(), g_ringHandle2.get(), g_ringHandle3.get(),
                            g_ringHandle4.get()})
    setMarkerScale(*handle, s);
  g_shownAid = g_ringHolder.get();
}

// A marker per colour stop along the sweep's axis (red on the selected stop) and one line from the
// first stop to the stop at the end of the distances.
void showColorSweepAid(Node& node) {
  auto& sweep = static_cast<ColorSweep&>(node);
  const M_<float>& d = sweep.distance.value;
  if (!d.count) {
    g_shownAid = nullptr;
    return;
  }
  const int sel = (*sweep.fieldInts())[0];
  const auto [lines, coord] = handleAidLines();
  if (!coord) return;
  lines->coordIndex.value.resize(0);
  M_<Vec3<float>>& points = coord->point.value;
  points.resize(2);
  points[0] = points[1] = Vec3<float>{0, 0, 0};
  M_<Ptr<Node>>& children = g_aidLineHolder->children.value;
  restartHandleGroup(*g_aidLineHolder);
  const float s = 1 / viewZoom();
  const int n = sweep.color.value.count;
  float t = 0;
  for (int h = 0; h < n; ++h) {
    const Vec3<float> at = carried(sweep.sweepMatrix, {0, t, 0});
    addMarker(children, h == sel ? g_redBall.get() : g_greenBall.get(), at, s);
    if (h == 0) points[0] = at;
    if (h == d.count) points[1] = at;
    if (h < d.count) t += d[unsigned(h)];
  }
  lines->coordIndex.value.append(0).append(1);
  g_aidLineHolder->rotation.value = Rotation{0, 0, 1, 0};
  g_shownAid = g_aidLineHolder.get();
  markLineSetStale(*lines);
}

// The cylinder that picks the vertices, a cross at the grouping height, both in the node's frame;
// the clue draws them with the source part's joint.
void showTransferBCylAid(Node& node) {
  auto& transfer = static_cast<TransferBCyl&>(node);
  if (!transfer.in.value) {
    g_shownAid = nullptr;
    return;
  }
  IndexedLineSet* lines = aidLineSet();
  Coordinate* coord = lines ? lineSetCoord(*lines) : nullptr;
  if (!coord || !g_cylinderAidHolder || !g_cylinderPreviewBuild || !g_cylinderPreviewModel) return;
  g_cylinderPreviewBuild->height.value = transfer.height.value;
  g_cylinderPreviewBuild->radius.value = transfer.radius.value;
  M_<Vec3<float>>& points = coord->point.value;
  M_<int>& coordIndex = lines->coordIndex.value;
  points.resize(0);
  coordIndex.resize(0);
  const float h = transfer.groupingHeight.value, r = transfer.radius.value;
  if (h > 0) {
    points.append(Vec3<float>{-r, h, 0}).append(Vec3<float>{r, h, 0});
    points.append(Vec3<float>{0, h, -r}).append(Vec3<float>{0, h, r});
    coordIndex = M_<int>{0, 1, -1, 2, 3, -1};
  }
  markLineSetStale(*lines);
  g_cylinderAidHolder->rotation.value = transfer.orientation.value;
  g_cylinderAidHolder->translation.value = transfer.location.value;
  g_cylinderPreviewBuild->update();
  g_cylinderPreviewModel->rebuildParts();
  markModelChanged(*g_cylinderPreviewModel);
  flushModelChanges(*g_cylinderPreviewModel);
  rebuildModelMesh(*g_cylinderPreviewModel);
  g_shownAid = g_transferBCylClue.get();
}

}  // namespace

void addBuildAids(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::RingBuild), AidOperations{.show = showRingBuildAid});
  add(int(NodeTypeId::ColorSweep), AidOperations{.show = showColorSweepAid});
  add(int(NodeTypeId::CenterJoint), AidOperations{.show = [](Node&) { g_shownAid = g_centerJointClue.get(); }});
  add(int(NodeTypeId::TransferOwnership),
      AidOperations{.show = [](Node&) { g_shownAid = g_transferOwnershipClue.get(); }});
  add(int(NodeTypeId::TransferBCyl), AidOperations{.show = showTransferBCylAid});
}
