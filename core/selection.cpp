/*
 * Resolves the selection through the open scene's selLine, an index into the scene tree rows, and
 * moves it by searching those rows.
 */
#include "core/selection.h"

#include "core/control_point.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/vertex_index.h"

SelectionState g_selection;
EDITOR_STATE(g_selection)

Node* selectedNode() {
  if (!currentScene) return nullptr;
  // A negative selLine becomes a huge unsigned index, so it throws too.
  return sceneTreeRows[unsigned(currentScene->selLine.value)].node.get();
}

Node* selectedNodeIfAny() {
  if (!currentScene) return nullptr;
  const int row = currentScene->selLine.value;
  return row >= 0 && row < sceneTreeRows.count ? sceneTreeRows.data[row].node.get() : nullptr;
}

int sceneTreeRowOf(const Node* node) {
  // The first match wins: a node listed repeatedly gives its topmost row.
  for (int i = 0; i < sceneTreeRows.count; ++i)
    if (sceneTreeRows.data[i].node.get() == node) return i;
  return -1;
}

void selectSceneTreeRowOf(const Node* node) {
  const int row = sceneTreeRowOf(node);
  if (row >= 0 && currentScene) currentScene->selLine.value = row;
}
