#include "view/node_selection.h"

#include "app/program_state.h"
#include "ui/scene_tree_list.h"
#include "ui/window_paint.h"

// A node that no row lists leaves the selection where it was. The panel only
// repaints: it shows no fields yet.
void selectNodeShowInPanel(Node* node, Window* panel) {
  const int row = sceneTreeRowOf(node);
  if (row >= 0 && currentScene) currentScene->selLine.value = row;
  paintWindow(panel);
}
