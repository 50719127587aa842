#pragma once

// Drag: a mix-in of everything the mouse can drag (window grips, sliders, text cells, the node bar).
// One drag is current at a time. The shell's mouse routing passes moves to the current drag only
// once the mouse has gone more than 6 pixels from where the drag started, in x or in y; from then on
// every move goes through, and the left-button release ends the drag.

#include "platform/window.h"

class Drag {
 public:
  virtual ~Drag() = default;
  // The mouse in main-window client pixels.
  virtual void moveTo(int x, int y) = 0;
  // Default: no drag is current any more and the mouse capture is released.
  virtual void release(int x, int y);

  // Makes this the current drag, started at the mouse position.
  void startDrag();

  int startX = 0, startY = 0;
  // The start point's second copy, which drags that follow the mouse may move along.
  int anchorX = 0, anchorY = 0;
  bool moved = false;
};

// The current drag and the main window's cursor (editor state).
struct DragCursorState {
  Drag* currentDrag = nullptr;  // not owned
  SystemCursor currentCursor = SystemCursor::arrow;
  // Set while one of the program's own drawn cursors (not a system shape) is shown; setMainCursor
  // clears it.
  bool drawnCursorShown = false;
  // Set by tools that own the cursor; nothing else changes it then.
  bool cursorLocked = false;
};
extern DragCursorState g_dragCursor;

// The members' design names (the cursor's are ui/window.h's).
inline auto& g_currentDrag = g_dragCursor.currentDrag;

// Moves beyond this many pixels from the start (in x or y) make a press a drag.
inline constexpr int kDragThreshold = 6;

// Gives the move to the current drag once it has passed the threshold; false when no drag is current.
bool passMoveToCurrentDrag(int x, int y);
// Ends the current drag at the mouse release; false when none was current.
bool releaseCurrentDrag(int x, int y);
// The Esc key of the scene tree and the chat window: ends a drag in progress by a release far outside
// every window, so that it drops nothing.
void cancelDrag();
