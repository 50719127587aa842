/*
 * Finds the selected node by using the open scene's selected line as a row index.
 */
#include "ui/selected_node.h"

#include "app/program_state.h"
#include "core/global_lists.h"

Node* selectedNode() {
  if (!currentScene) return nullptr;
  // A negative line turns into a huge unsigned index, so it also counts as outside the list.
  return sceneTreeRows[unsigned(currentScene->selLine.value)].node.get();
}
