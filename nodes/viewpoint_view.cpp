/*
 * Carries camera state both ways between a scene's 3D view and a viewpoint node, and gathers the
 * viewpoints from the scene tree. Applying and capturing are inverse mappings that share
 * viewDistance. The view holds the inverted orientation and a negated centre, the node the plain
 * orientation and the eye position.
 */
#include "nodes/viewpoint_view.h"

#include "core/camera_toggle.h"
#include "core/global_lists.h"
#include "core/scene.h"
#include "nodes/model_part.h"
#include "nodes/viewpoint.h"
#include "core/selection.h"
#include "nodes/node_lists.h"

void collectViewpoints() {
  viewpointList.resize(0);
  for (const SceneTreeListItem& row : sceneTreeRows)
    if (auto* viewpoint = dynamic_cast<Viewpoint*>(row.node.get()))
      viewpointList.append(Ptr<Viewpoint>(viewpoint));
}

namespace {

// In animation mode the user keys the camera or a part by hand; the viewpoints
// then leave the view alone.
bool viewHeldForAnimation(const Scene& scene) {
  if (!inAnimationMode(scene)) return false;
  return cameraToggle || dynamic_cast<ModelPart*>(selectedNodeIfAny());
}

}  // namespace

bool inAnimationMode(const Scene& scene) {
  return scene.mode.value & kAnimationModeBit;
}

void applyViewpoint(Scene& scene, Viewpoint& viewpoint) {
  // Leaving before the first write keeps viewDetached and both perspective switches as they were.
  if (viewHeldForAnimation(scene)) return;
  perspectiveView = viewpoint.perspective.value;
  g_perspective = viewpoint.perspective.value;
  viewDetached = 0;
  const float zoom = viewpoint.zoom.value;
  scene.viewScale = Vec3<float>{zoom, zoom, zoom};
  scene.viewOrientation = viewpoint.orientation.value.inverse();
  const Vec3<float> eye = viewpoint.orientation.value.rotateVector(Vec3<float>{0, 0, viewDistance});
  const Vec3<float>& p = viewpoint.position.value;
  // The negated point viewDistance ahead of the camera: unrotated at (0, 0, 10) with distance 3,
  // this gives (0, 0, 3 - 10) = (0, 0, -7).
  scene.viewCenter = Vec3<float>{eye.x - p.x, eye.y - p.y, eye.z - p.z};
  scene.fieldOfView = viewpoint.fieldOfView.value;
}

void captureViewIntoViewpoint(Scene& scene, Viewpoint& viewpoint) {
  viewpoint.zoom.value = scene.viewScale.x;
  viewpoint.perspective.value = perspectiveView != 0;
  const Vec3<float> eye = scene.viewOrientation.inverse().rotateVector(Vec3<float>{0, 0, viewDistance});
  const Vec3<float>& c = scene.viewCenter;
  viewpoint.position.value = Vec3<float>{eye.x - c.x, eye.y - c.y, eye.z - c.z};
  viewpoint.orientation.value = scene.viewOrientation.inverse();
  // Must come last: lookAt and up are derived from the orientation stored just above.
  if (viewpoint.aim.value) viewpoint.aimFromOrientation();
}
