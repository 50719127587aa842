#include "core/selection.h"

#include "core/global_lists.h"
#include "core/program_state.h"

int multiSelectCount = 1;
int multiSelectRows = 1;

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

void selectSceneTreeRowOf(const Node* node) {
  const int row = sceneTreeRowOf(node);
  if (row >= 0 && currentScene) currentScene->selLine.value = row;
}
