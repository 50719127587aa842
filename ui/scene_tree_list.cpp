#include "ui/scene_tree_list.h"

#include "app/program_state.h"
#include "core/global_lists.h"

// The scene tree is not shown yet; its rows stay as they are.
void rebuildSceneTreeList() {}

Node* selectedNode() {
  if (!currentScene) return nullptr;
  return sceneTreeRows[unsigned(currentScene->selLine.value)].node.get();
}

Node* selectedNodeIfAny() {
  if (!currentScene) return nullptr;
  const int row = currentScene->selLine.value;
  return row >= 0 && row < sceneTreeRows.count ? sceneTreeRows.data[row].node.get() : nullptr;
}

int sceneTreeRowOf(const Node* node) {
  for (int i = 0; i < sceneTreeRows.count; ++i)
    if (sceneTreeRows.data[i].node.get() == node) return i;
  return -1;
}
