#include "view/scene_pick.h"

#include "anim/model_morpher.h"
#include "core/held_keys.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/grouping.h"
#include "nodes/node_lists.h"
#include "nodes/sensors.h"
#include "nodes/viewpoint.h"
#include "platform/keys.h"
#include "render/renderer.h"
#include "ui/text_cell_commands.h"
#include "ui/window.h"
#include "view/handle_hover.h"
#include "view/node_selection.h"
#include "view/triangle_pick.h"
#include "view/vertex_pick.h"
#include "view/view_camera.h"
#include "view/tool_seams.h"

Matrix pickWorldMatrix;
Matrix pickInverseWorldMatrix;
Viewpoint* pickedViewpoint = nullptr;
Ptr<Quiltex> viewpointModel;

namespace {

constexpr int kAnimationMode = 0x2;
constexpr int kSkeletonEdit = 0x10;
constexpr int kPaintMode = 0x80;
constexpr int kSelectObjectMode = 0x100;
constexpr int kAnimationPanelToggle = 0x100000;

int sceneMode() {
  return currentScene ? currentScene->mode.value : 0;
}

Matrix product(const Matrix& a, const Matrix& b) {
  Matrix result;
  Matrix::multiply(result, a, b);
  return result;
}

// The model's world matrices and their inverses from the matrices of its place in the tree.
void placeForPick(Quiltex& model, const PickData& pick) {
  pickWorldMatrix = pick.world;
  pickInverseWorldMatrix = pick.inverseWorld;
  model.updateWorldMatrices(pick.world);
  model.updateInverseWorldMatrices(pick.inverseWorld);
}

bool altHeld() {
  return heldKeys().isDown(vkAlt);
}

}  // namespace

void Transform::pickTraverse(const PickData& pick) {
  if (pickedNode) return;
  const Vec3<float>& s = scale.value;
  const Rotation& r = rotation.value;
  const Vec3<float>& t = translation.value;
  Matrix scaling, rotating, moving, unscaling, unrotating, unmoving;
  scaling.setScale(s.x, s.y, s.z);
  rotating.setRotation(r.x, r.y, r.z, r.angle);
  moving.setTranslation(t.x, t.y, t.z);
  // A zero scale component has no inverse; it maps to zero, as the view's inverse does.
  unscaling.setScale(s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0, s.z != 0 ? 1 / s.z : 0);
  unrotating.setRotation(r.x, r.y, r.z, -r.angle);
  unmoving.setTranslation(-t.x, -t.y, -t.z);
  PickData passed;
  passed.world = product(product(product(scaling, rotating), moving), pick.world);
  passed.inverseWorld = product(product(product(pick.inverseWorld, unmoving), unrotating), unscaling);
  passed.sensor = touchSensor();
  M_<Ptr<Node>>& list = children.value;
  for (int i = 0; i < list.count && !pickedNode; ++i)
    if (Node* child = list.data[i].get()) child->pickTraverse(passed);
}

void ModelMorpher::pickTraverse(const PickData& pick) {
  M_<Ptr<Node>>& sequences = sequence.value;
  for (int i = sequences.count - 1; i >= 0; --i) {
    auto* list = dynamic_cast<ModelSequence*>(sequences.data[i].get());
    if (!list) continue;
    for (int m = list->model.value.count - 1; m >= 0; --m)
      if (Node* model = list->model.value.data[m].get()) model->pickTraverse(pick);
  }
}

void Quiltex::pickTraverse(const PickData& pick) {
  if (pickedNode) return;
  placeForPick(*this, pick);
  const int mode = sceneMode();
  if (mode & kSelectObjectMode) {
    pickModelTriangles(*this);
    return;
  }
  auto* sensor = dynamic_cast<TouchSensor*>(pick.sensor);
  if (sensor && sensor->enabled.value && !(mode & kSkeletonEdit)) pickModelTrianglesWith(*this, *sensor);
  if (pickedNode) return;
  if (xRay.value && hitTestXRayParts(*this, perspectiveView != 0)) {
    auto* part = dynamic_cast<Art*>(pickedNode);
    selectPartShowInPanel(part, sceneTreeWindow.get());
    partCageClueKind = 2;
    if (Node* lever = animLeverNode()) pickedNode = lever;
    return;
  }
  if (mode & kSkeletonEdit) return;
  if (!altHeld() && !(mode & kPaintMode)) {
    if (activeAnim() && !(mode & kAnimationPanelToggle)) return;
    pickModelVertex(*this);
    return;
  }
  pickModelTriangles(*this);
}

void Quiltex::resetTransforms() {
  resetPartRotations();
}

void Viewpoint::pickTraverse(const PickData& pick) {
  if (pickedNode || pickedViewpoint || !viewpointModel) return;
  Quiltex& camera = *viewpointModel;
  camera.rotation.value = orientation.value;
  camera.translation.value = position.value;
  placeForPick(camera, pick);
  pickModelTriangles(camera);
  if (!pickedNode) return;
  pickedViewpoint = this;
  pickedNode = this;
}

Node* pickCurrentScene() {
  pickedNode = nullptr;
  if (!currentScene) return nullptr;
  cachedCameraMatrix = worldToViewMatrix(*currentScene);
  currentScene->pickTraverse(PickData{});
  return pickedNode;
}

Node* pickSceneViewpoints() {
  pickedNode = nullptr;
  pickedViewpoint = nullptr;
  if (!currentScene) return nullptr;
  cachedCameraMatrix = worldToViewMatrix(*currentScene);
  for (int i = 0; i < viewpointList.count && !pickedNode; ++i)
    if (Viewpoint* viewpoint = viewpointList.data[i].get()) viewpoint->pickTraverse(PickData{});
  return pickedNode;
}
