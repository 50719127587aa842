/*
 * Holds the view's shared hover and selection state; a reset clears only target, flag and
 * distance.
 */
#include "view/hover_state.h"

#include "core/editor_state.h"
#include "core/node.h"

HoverState g_hover;
EDITOR_STATE(g_hover)
ViewSelection g_viewSelection;
EDITOR_STATE(g_viewSelection)

void resetHoverState() {
  dragTarget = Ptr<Node>();
  pointUnderMouse = false;
  g_pickDistance = 1000000;
}
