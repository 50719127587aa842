#pragma once

// The scene-tree rows scene > model > node with the node's row selected, for tests that reach a
// command through the selected row without building the whole tree.

#include "core/global_lists.h"
#include "core/scene.h"

inline void selectRowUnderModel(Scene& scene, Node* model, Node* node) {
  sceneTreeRows.resize(0);
  SceneTreeListItem sceneRow, modelRow, nodeRow;
  sceneRow.node = &scene;
  modelRow.node = model;
  nodeRow.node = node;
  nodeRow.parentRow = 1;
  sceneTreeRows.append(sceneRow);
  sceneTreeRows.append(modelRow);
  sceneTreeRows.append(nodeRow);
  scene.selLine.value = 2;
}
