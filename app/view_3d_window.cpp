/*
 * Handles the wheel and the size of the 3D view. wheel3DView turns the signed steps into a factor
 * and picks the effect by the held key, Ctrl before Alt; with Ctrl, resizeTool chooses the tool
 * from the scene's mode bits. A new size goes through View3DWindow::resize, which copies it to
 * g_viewWindow so that both agree.
 */
#include "app/view_3d_window.h"

#include <cmath>

#include "core/edit_mode.h"
#include "core/editor_state.h"
#include "view/pointer_state.h"
#include "view/view_camera.h"
#include "core/field_by_name.h"
#include "core/held_keys.h"
#include "core/node_factory.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/paint_tools.h"
#include "ui/control_panel.h"
#include "view/view_camera.h"

View3DWindowHome g_view3DWindowHome;
EDITOR_STATE(g_view3DWindowHome)

namespace {

constexpr float kSmallestBrushRadius = 0.001f;

float scaledBy(float value, float q, int steps) {
  return steps > 0 ? value * q : value / q;
}

void resizeTool(Scene& scene, int steps, float q) {
  int mode = scene.mode.value;
  if (mode & kModellingModeBit) {
    if (auto* radius = typedField<float, Single>(radialTugTool(), "radius"))
      radius->set(scaledBy(radius->value, q, steps));
    return;
  }
  if (!(mode & kPaintModeBit) || !(mode & kBrushFollowModeBit)) return;
  auto* brush = dynamic_cast<Brush*>(scene.brush.value.get());
  if (!brush) return;
  // The floor keeps the radius above zero, from which no multiplication could bring it back.
  brush->radius.set(std::max(scaledBy(brush->radius.value, q, steps), kSmallestBrushRadius));
  paintNodePanel();
}

}  // namespace

void View3DWindow::mouseWheel(int steps) {
  wheel3DView(steps);
}

void View3DWindow::resize(int newWidth, int newHeight) {
  Window::resize(newWidth, newHeight);
  g_viewWindow.width = width;
  g_viewWindow.height = height;
}

void sizeView3DWindow(int width, int height) {
  if (view3DWindow->width == width && view3DWindow->height == height) return;
  view3DWindow->resize(width, height);
}


void wheel3DView(int steps) {
  Scene* scene = currentScene.get();
  if (!scene) return;
  const float q = 1.0f + 0.1f * static_cast<float>(std::abs(steps));
  if (heldKeys().isDown(vkControl)) {
    resizeTool(*scene, steps, q);
    return;
  }
  if (heldKeys().isDown(vkAlt)) {
    // An offset of 0.2 per step along the view's own z axis, turned into scene axes by the inverse
    // orientation.
    Vec3<float> along = scene->viewOrientation.inverse().rotateVector(Vec3<float>{0, 0, 0.2f * steps});
    scene->viewCenter.x += along.x;
    scene->viewCenter.y += along.y;
    scene->viewCenter.z += along.z;
    return;
  }
  float zoom = scene->viewScale.x;
  // Two notches give q = 1.2: steps of -2 take zoom 1.0 to 1.2, +2 to about 0.83, the reverse of
  // the tool's direction.
  setViewZoom(steps < 0 ? zoom * q : zoom / q, *scene);
}
