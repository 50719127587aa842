/*
 * Finds the node under the mouse by walking the scene tree. A pass clears the shared results,
 * refreshes the camera matrix and starts a traversal, which reaches models and viewpoints through
 * the hooks set by installPickHooks, so those must be installed first. Results travel in globals:
 * once pickedNode is set, later callbacks return at once, so the first node hit in walk order
 * wins.
 */
#include "view/scene_pick.h"

#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/held_keys.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/grouping.h"
#include "nodes/node_lists.h"
#include "nodes/option_tools.h"
#include "nodes/sensors.h"
#include "nodes/viewpoint.h"
#include "platform/keys.h"
#include "render/handle_drawing.h"
#include "render/renderer.h"
#include "ui/text_cell_commands.h"
#include "ui/window.h"
#include "view/clue_nodes.h"
#include "view/handle_hover.h"
#include "view/node_selection.h"
#include "view/tool_seams.h"
#include "view/triangle_pick.h"
#include "view/vertex_pick.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"

PickState g_pick;
EDITOR_STATE(g_pick)

namespace {

constexpr int kAnimationPanelToggle = 0x100000;

// A walk from the scene's root: identity matrices, its find going to the pick state.
PickData walkFromRoot() {
  PickData pick;
  pick.found = &pickedNode;
  return pick;
}

// The model's world matrices and their inverses from the matrices of its place in the tree.
void placeForPick(Quiltex& model, const PickData& pick) {
  // Must run before any hit test of the model, so that the tests see its place in the tree.
  pickWorldMatrix = pick.world;
  pickInverseWorldMatrix = pick.inverseWorld;
  model.updateWorldMatrices(pick.world);
  model.updateInverseWorldMatrices(pick.inverseWorld);
}

bool altHeld() {
  return heldKeys().isDown(vkAlt);
}

void pickModelByMode(Quiltex& model, const PickData& pick) {
  if (pickedNode) return;
  placeForPick(model, pick);
  // Set before any test, so after a miss it still names the last model tried.
  pickedModel = &model;
  const int mode = editModeBits();
  if (mode & kSelectObjectModeBit) {
    pickModelTriangles(model);
    return;
  }
  // An enabled touch sensor gets the first try; when it finds nothing, the pick goes on with the
  // ordinary tests.
  auto* sensor = dynamic_cast<TouchSensor*>(pick.sensor);
  if (sensor && sensor->enabled.value && !(mode & kSkeletonEditModeBit))
    pickModelTrianglesWith(model, *sensor);
  if (pickedNode) return;
  if (model.xRay.value && hitTestXRayParts(model, perspectiveView != 0)) {
    auto* part = dynamic_cast<Art*>(pickedNode);
    selectPartShowInPanel(part, sceneTreeWindow.get());
    g_partCageClue->hoverKind = 2;
    // The part is selected first, then the lever takes its place as the picked node, starting from
    // the part's translation.
    if (auto* lever = dynamic_cast<AnimLever*>(animLeverNode())) {
      if (part) lever->dragPoint = part->translation.value;
      pickedNode = lever;
    }
    return;
  }
  // In skeleton editing only the x-ray test above can pick; vertices and triangles are left out.
  if (mode & kSkeletonEditModeBit) return;
  if (!altHeld() && !(mode & kPaintModeBit)) {
    // While an animation is active, vertices can be picked only with this mode bit set.
    if (activeAnim() && !(mode & kAnimationPanelToggle)) return;
    pickModelVertex(model);
    return;
  }
  pickModelTriangles(model);
}

void pickViewpointByCamera(Viewpoint& viewpoint, const PickData& pick) {
  if (pickedNode || pickedViewpoint || !viewpointBodiesShown()) return;
  // All Viewpoints share this one camera model, so its pose is overwritten before each test.
  Quiltex& camera = cameraModel();
  camera.rotation.value = viewpoint.orientation.value;
  camera.translation.value = viewpoint.position.value;
  placeForPick(camera, pick);
  pickModelTriangles(camera);
  if (!pickedNode) return;
  pickedViewpoint = &viewpoint;
  // Replaces the camera model's hit, so the caller receives the Viewpoint itself.
  pickedNode = &viewpoint;
}

}  // namespace

void installPickHooks() {
  g_editorHooks.pickModel = [](Node* node, const PickData& pick) {
    if (auto* model = dynamic_cast<Quiltex*>(node)) pickModelByMode(*model, pick);
  };
  g_editorHooks.pickViewpoint = [](Node* node, const PickData& pick) {
    if (auto* viewpoint = dynamic_cast<Viewpoint*>(node)) pickViewpointByCamera(*viewpoint, pick);
  };
}

Node* pickCurrentScene() {
  pickedNode = nullptr;
  pickedModel = nullptr;
  if (!currentScene) return nullptr;
  cachedCameraMatrix = worldToViewMatrix(*currentScene);
  currentScene->pickTraverse(walkFromRoot());
  return pickedNode;
}

Node* pickSceneViewpoints() {
  pickedNode = nullptr;
  pickedViewpoint = nullptr;
  if (!currentScene) return nullptr;
  cachedCameraMatrix = worldToViewMatrix(*currentScene);
  for (int i = 0; i < viewpointList.count && !pickedNode; ++i)
    if (Viewpoint* viewpoint = viewpointList.data[i].get()) viewpoint->pickTraverse(walkFromRoot());
  return pickedNode;
}
