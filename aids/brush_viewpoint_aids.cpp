// The paint brush's outline under the pointer and the Viewpoint's viewing and up lines.

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "core/camera_toggle.h"
#include "core/edit_mode.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/paint_tools.h"
#include "nodes/shape.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "render/gizmo_scene.h"
#include "render/handle_drawing.h"
#include "view/colour_painting.h"
#include "view/model_view_matrices.h"
#include "view/view_mapping.h"
#include "view/view_camera.h"

namespace {

constexpr Color3f kViewpointLineColor{1, 0.5f, 0.5f};

Color3f paintColor() {
  return currentPalette ? currentPalette->color.value : Color3f{1, 1, 1};
}

// A circle of the brush's radius in world units around the pointer, facing the viewer, in the
// palette's colour.
void showBrushAid(Node& node) {
  if (!cageGizmoReady() || !currentScene) return;
  auto& brush = static_cast<Brush&>(node);
  g_shownAid = g_cageHolder.get();
  g_cageLines->drawOnTop = 1;
  M_<Vec3<float>>& points = g_cageCoord->point.value;
  M_<Color3f>& colors = g_cageColor->color.value;
  points.resize(0);
  Vec3<float> centre;
  const Matrix toWorld = viewToWorldMatrix(*currentScene);
  const Vec3<float> at = pointerNow().view;
  Matrix::transformPoint(centre, toWorld, at.x, at.y, at.z);
  appendCircle(points, viewFacingCircleMatrix(brush.radius.value, centre));
  colors.resize(points.count);
  for (Color3f& color : colors) color = paintColor();
  setSequentialIndices(g_cageLines->coordIndex.value, points);
  cutChildrenBackTo(*g_cageHolder, 1);
  markLineSetStale(*g_cageLines);
}

// In select-object mode, and in animation mode while Alt C keeps the view apart from the viewpoints,
// the Viewpoints are drawn and picked as camera bodies: the camera model is made when there is none
// yet.
void makeCameraModelWhenShown() {
  if (g_cameraModel) return;
  const int mode = editModeBits();
  if ((mode & kSelectObjectModeBit) || ((mode & kAnimationModeBit) && cameraToggle)) cameraModel();
}

// The viewing axis to the depth of the look-at point and the up axis to the height of the turned up
// point, in the Viewpoint's frame; the lines to the look-at and up points in the aid line shape.
void showViewpointAid(Node& node) {
  if (selectedNodeIfAny() != &node) return;
  makeCameraModelWhenShown();
  if (!cageGizmoReady()) return;
  auto& viewpoint = static_cast<Viewpoint&>(node);
  g_shownAid = &viewpoint;
  g_cageLines->drawOnTop = 1;
  const Rotation q = viewpoint.orientation.value.inverse();
  const Vec3<float> position = viewpoint.position.value;
  const Vec3<float> lookAt = viewpoint.lookAt.value;
  const Vec3<float> v = q.rotateVector(Vec3<float>{lookAt.x - position.x, lookAt.y - position.y, lookAt.z - position.z});
  const Vec3<float> w = q.rotateVector(viewpoint.up.value);
  M_<Vec3<float>>& points = g_cageCoord->point.value;
  points.resize(4);
  points[0] = Vec3<float>{0, 0, 0};
  points[1] = Vec3<float>{0, 0, v.z};
  points[2] = Vec3<float>{0, 0, 0};
  points[3] = Vec3<float>{0, w.y, 0};
  M_<Color3f>& colors = g_cageColor->color.value;
  colors.resize(4);
  for (Color3f& color : colors) color = kViewpointLineColor;
  M_<int>& coordIndex = g_cageLines->coordIndex.value;
  coordIndex.resize(0);
  coordIndex.append(0).append(1).append(-1).append(2).append(3);
  g_cageHolder->translation.value = position;
  g_cageHolder->rotation.value = viewpoint.orientation.value;
  g_cageHolder->scale.value = Vec3<float>{1, 1, 1};
  cutChildrenBackTo(*g_cageHolder, 1);
  markLineSetStale(*g_cageLines);
  IndexedLineSet* lines = aidLineSet();
  Coordinate* coord = lines ? lineSetCoord(*lines) : nullptr;
  if (!coord) return;
  lines->drawOnTop = 1;
  coord->point.value.resize(0);
  coord->point.value.append(position).append(viewpoint.lookAt.value).append(position).append(viewpoint.up.value);
  lines->coordIndex.value.resize(0);
  lines->coordIndex.value.append(0).append(1).append(-1).append(2).append(3);
  markLineSetStale(*lines);
}

}  // namespace

void addBrushAndViewpointAids(void (*add)(int typeId, AidOperations operations)) {
  // While a stroke runs the brush is the dragged node: each move paints the next step.
  add(int(NodeTypeId::Brush),
      AidOperations{.show = showBrushAid, .drag = [](Node&, const Vec3<float>&) { continueBrushStroke(); }});
  add(int(NodeTypeId::Viewpoint), AidOperations{.show = showViewpointAid});
}
