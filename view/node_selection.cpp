#include "view/node_selection.h"

#include "core/selection.h"
#include "ui/window_paint.h"

// The panel only repaints: it shows no fields yet.
void selectNodeShowInPanel(Node* node, Window* panel) {
  selectSceneTreeRowOf(node);
  paintWindow(panel);
}
