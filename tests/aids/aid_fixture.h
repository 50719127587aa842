#pragma once

// A scene with one model of patches, a scene-tree row per node, and the gizmo pieces the aids fill
// (the balls are empty meshes, told apart by identity); the aids are installed for the test.

#include <gtest/gtest.h>

#include <vector>

#include "aids/visual_aids.h"
#include "app/node_classes.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "nodes/appearance.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "render/gizmo_scene.h"
#include "tests/model/patch_model.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/view_camera.h"

// Empties the hooks installVisualAids filled.
inline void uninstallVisualAids() {
  EditorHooks& hooks = g_editorHooks;
  hooks.showNodeAid = nullptr;
  hooks.dragNodeHandle = nullptr;
  hooks.centerViewOnNodeHandle = nullptr;
  hooks.showModelControlPoints = nullptr;
}

inline std::vector<Ptr<Transform>*> ringPieces() {
  return {&g_ringHolder, &g_ringCentre, &g_ringHandle1, &g_ringHandle2, &g_ringHandle3, &g_ringHandle4};
}

inline std::vector<Ptr<GeomRender>*> balls() {
  return {&g_redBall, &g_greenBall, &g_blueBall, &g_yellowBall, &g_cyanBall};
}

// The gizmo pieces the aids fill; the cage shape gets an appearance, so the frame draws it.
inline void makeGizmoPieces() {
  for (Ptr<GeomRender>* ball : balls()) *ball = new GeomRender();
  g_cageCoord = new Coordinate();
  g_cageColor = new Color();
  g_cageLines = new IndexedLineSet();
  g_cageLines->coord.value = g_cageCoord.get();
  g_cageLines->color.value = g_cageColor.get();
  g_cageShape = new Shape();
  g_cageShape->appearance.value = new Appearance();
  g_cageShape->geometry.value = g_cageLines.get();
  g_cageHolder = new Transform();
  g_cageHolder->children.value.append(g_cageShape.get());
  for (Ptr<Shape>* shape : {&g_aidLineShape, &g_curveAidLineShape}) {
    auto* lines = new IndexedLineSet();
    lines->coord.value = new Coordinate();
    *shape = new Shape();
    (*shape)->geometry.value = lines;
  }
  g_aidLineHolder = new Transform();
  for (Ptr<Transform>* ring : ringPieces()) *ring = new Transform();
}

// The rows let go of their nodes before the list is emptied (it keeps its storage).
inline void clearSceneTreeRows() {
  sceneTreeRows.releaseStorage();
  sceneTreeRows.resize(0);
}

inline void dropGizmoPieces() {
  g_shownAid = nullptr;
  for (Ptr<GeomRender>* ball : balls()) *ball = nullptr;
  g_cageHolder = nullptr;
  g_cageShape = nullptr;
  g_cageLines = nullptr;
  g_cageCoord = nullptr;
  g_cageColor = nullptr;
  g_aidLineShape = nullptr;
  g_curveAidLineShape = nullptr;
  g_aidLineHolder = nullptr;
  for (Ptr<Transform>* ring : ringPieces()) *ring = nullptr;
}

// The aids' line shape (or the curve aid's own): its points and its index list.
inline M_<Vec3<float>>& aidLinePoints(Shape* shape = g_aidLineShape.get()) {
  auto* lines = dynamic_cast<IndexedLineSet*>(shape->geometry.value.get());
  return dynamic_cast<Coordinate*>(lines->coord.value.get())->point.value;
}
inline M_<int>& aidLineIndex(Shape* shape = g_aidLineShape.get()) {
  return dynamic_cast<IndexedLineSet*>(shape->geometry.value.get())->coordIndex.value;
}
// The holder's children from `first` on: the marker Transforms.
inline std::vector<Transform*> markersOf(Transform& holder, int first = 1) {
  std::vector<Transform*> out;
  M_<Ptr<Node>>& children = holder.children.value;
  for (int i = first; i < children.count; ++i) out.push_back(dynamic_cast<Transform*>(children.data[i].get()));
  return out;
}

class AidFixture : public ::testing::Test, public PatchModel {
 protected:
  AidFixture() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  void SetUp() override {
    // The aids' handles are placed and dragged with the identity view; a frame drawn by an earlier
    // test leaves its camera.
    cachedCameraMatrix = Matrix{};
    currentScene = new Scene();
    // Modelling mode: the scene's default (home and animation) shows no cage.
    currentScene->mode.value = 0x4;
    sceneTreeRows.resize(0);
    addRow(currentScene.get(), -1);
    addRow(model.get(), 0);
    makeGizmoPieces();
    installVisualAids();
  }
  void TearDown() override {
    uninstallVisualAids();
    dropGizmoPieces();
    g_coarseCageView = false;
    clearSceneTreeRows();
    currentScene.release();
    selectedControlPoints.resize(0);
    selectedControlPointStarts.resize(0);
    activeSelectionIndex = 0;
    mouseViewPosition = {};
    cachedCameraMatrix = Matrix{};  // the aids that place the transform tool's handles cache the view
    handleDragMoved = false;         // every handle drag raises it
  }

  int addRow(Node* node, int parent) {
    SceneTreeListItem item;
    item.node = node;
    item.parentRow = parent;
    sceneTreeRows.append(item);
    return sceneTreeRows.count - 1;
  }
  NurbsPatch& patchRow(const char* name, int columns, int rows) {
    NurbsPatch& patch = addPatch(name, columns, rows);
    addRow(&patch, 1);
    return patch;
  }
  void select(Node* node) { selectSceneTreeRowOf(node); }
  void selectPoint(NurbsPatch& patch, int index) {
    selectedControlPoints.append(ControlPoint{&patch, index});
    selectedControlPointStarts.append(patch.designPoint.value[unsigned(index)]);
  }

  M_<Vec3<float>>& cagePoints() { return g_cageCoord->point.value; }
  M_<Color3f>& cageColors() { return g_cageColor->color.value; }
  M_<int>& cageIndex() { return g_cageLines->coordIndex.value; }
  // The cage holder's children after the cage shape: the marker Transforms.
  std::vector<Transform*> markers() {
    std::vector<Transform*> out;
    M_<Ptr<Node>>& children = g_cageHolder->children.value;
    for (int i = 1; i < children.count; ++i) out.push_back(dynamic_cast<Transform*>(children.data[i].get()));
    return out;
  }
  static Node* ballOf(Transform* marker) {
    return marker && marker->children.value.count ? marker->children.value.data[0].get() : nullptr;
  }
};

// The aid fixture over the gizmo scene that start-up builds (the tube, the harmonic preview, the
// arrow holder and the overlay lines with the rest).
class GizmoAidFixture : public AidFixture {
 protected:
  void SetUp() override {
    AidFixture::SetUp();
    dropGizmoPieces();
    buildGizmoScene();
  }
  void TearDown() override {
    g_shownAid = nullptr;
    releaseGizmoScene();
    AidFixture::TearDown();
  }
  // A row under the model for the node, selected, and its aid refreshed.
  void showSelected(Node& node) {
    addRow(&node, 1);
    select(&node);
    refreshSelectedVisualAid();
  }
};
