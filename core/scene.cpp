/*
 * Passes each scene traversal from a grouping node down to its children, and gives the root scene
 * its own variants. Most walks go through forEachChild, while counting goes through
 * countNodesOfList. Rendering and the side exports of a Scene are handed to functions registered
 * in g_layerOperations, so this code calls them without including the headers of those layers.
 */
#include "core/scene.h"

#include "core/editor_hooks.h"
#include "core/layer_operations.h"
#include "core/node_list_walk.h"
#include "core/pick_data.h"

AGroup::AGroup(FD<Ptr<Node>, Multiple>* childrenField) : Progenitor(childrenField) {}

template <class Visit>
void AGroup::forEachChild(Visit visit) {
  M_<Ptr<Node>>& list = childrenField->value;
  for (int i = 0; i < list.count; ++i) {
    // Held for the call: a child may take itself out of the list.
    Ptr<Node> child = list.data[i];
    if (child) visit(child.get());
  }
}

void AGroup::render(Matrix world, Vec3<float> scale) {
  forEachChild([&](Node* child) { child->render(world, scale); });
}

void AGroup::rebuildModels() {
  forEachChild([](Node* child) { child->rebuildModels(); });
}

Node* AGroup::touchSensor() {
  M_<Ptr<Node>>& list = childrenField->value;
  for (int i = 0; i < list.count; ++i) {
    Node* child = list.data[i].get();
    if (child && child->typeId() == int(NodeTypeId::TouchSensor)) return child;
  }
  return nullptr;
}

void AGroup::pickTraverse(const PickData& pick) {
  if (pick.ended()) return;
  // The caller's pick stays unchanged for its other children. The copy's sensor is replaced even
  // when this group has none, so an outer group's sensor does not reach these children.
  PickData passed = pick;
  passed.sensor = touchSensor();
  forEachChild([&](Node* child) {
    if (!pick.ended()) child->pickTraverse(passed);
  });
}

void AGroup::resetTransforms() {
  forEachChild([](Node* child) { child->resetTransforms(); });
}

void AGroup::countChildren(Node* context) {
  countNodesOfList(childrenField->value, context);
}

void AGroup::countNodes(M_<Ptr<Node>>&, int& parentIndex, Node* context) {
  countChildren(context);
  // Advanced only after the children are counted.
  ++parentIndex;
}

void AGroup::attachHumanoid(Node*) {}

// The base gets the address of children before that member is constructed, so the AGroup and
// Progenitor constructors may store it but not read through it.
Scene::Scene() : AGroup(&children) {
  // The sixteen fields match MField<16> and keep the order of their declarations; the four
  // inherited from AGroup are not listed.
  setFields(&version, &backgroundColor, &scene3DFontColor, &mode, &selLine, &scroll, &collapse, &wOpen, &wPos,
            &wSize, &grid, &exportMovie, &exportVrmlX3d, &brush, &fill, &children);
}

int Scene::fieldInt(int&) {
  // What is thrown is a Scene pointer, so a handler must catch a pointer type and does not own the
  // scene.
  throw this;
}

void Scene::setFieldInt(int&, int&) {
  throw this;
}

void Scene::countNodes(M_<Ptr<Node>>&, int&, Node* context) {
  resetScriptBindingList();
  countChildren(context);
}

SceneViewState Scene::viewState() const {
  // Only x is kept as the zoom: a scale of (2, 3, 1) comes back from setViewState as (2, 2, 2).
  return {mode.value, viewScale.x, viewCenter, viewOrientation};
}

void Scene::setViewState(int newMode, float zoom, Vec3<float> center, Rotation orientation) {
  mode.set(newMode);
  viewScale = {zoom, zoom, zoom};
  viewCenter = center;
  viewOrientation = orientation;
}

// The side exports write the scene (sceneio/pov_ray_scene.cpp, sceneio/obj_export.cpp,
// sceneio/mesh_arrays.cpp).
void Scene::writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal) {
  layerOperation(g_layerOperations.writeScenePovRay)(*this, text, declared, world, normal);
}

void Scene::writeObj(String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix, Matrix) {
  // The matrices of the caller are dropped here, unlike in writePovRay.
  layerOperation(g_layerOperations.writeSceneObj)(*this, obj, mtl, vertexBase, texCoordBase);
}

void Scene::writeMeshArrays(String& text, int& vertexBase, int& texCoordBase, Matrix, Matrix) {
  layerOperation(g_layerOperations.writeSceneMeshArrays)(*this, text, vertexBase, texCoordBase);
}

// The renderer draws the scene (render/shape_render.cpp).
void Scene::render(Matrix world, Vec3<float> scale) {
  layerOperation(g_layerOperations.renderScene)(*this, world, scale);
}
