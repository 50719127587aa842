/*
 * Keeps the one current drag and passes it mouse moves and the release, which by default ends it.
 */
#include "ui/drag.h"

#include <cstdlib>

#include "core/editor_state.h"
#include "ui/input_state.h"

DragCursorState g_dragCursor;
EDITOR_STATE(g_dragCursor)

void Drag::release(int, int) {
  g_currentDrag = nullptr;
  captureMouse(false);
}

void Drag::startDrag() {
  g_currentDrag = this;
  startX = anchorX = g_mousePosition.x;
  startY = anchorY = g_mousePosition.y;
  moved = false;
}

bool passMoveToCurrentDrag(int x, int y) {
  Drag* drag = g_currentDrag;
  if (!drag) return false;
  // Once moved is set, the distance no longer counts. From startX 100, x 106 is held back but
  // still answers true; 107 goes through.
  if (!drag->moved && std::abs(x - drag->startX) <= kDragThreshold &&
      std::abs(y - drag->startY) <= kDragThreshold)
    return true;
  drag->moved = true;
  drag->moveTo(x, y);
  return true;
}

bool releaseCurrentDrag(int x, int y) {
  Drag* drag = g_currentDrag;
  if (!drag) return false;
  drag->release(x, y);
  return true;
}

void cancelDrag() {
  releaseCurrentDrag(-1000, -1000);
}
