#pragma once

// The cursors the 3D view's hover and grab code chooses. The shell owns the cursor table and sets
// the setViewCursor hook at start-up; unset, a choice is only remembered.

// The program's drawn cursors by number (below 7 the system shapes).
constexpr int kHandViewCursor = 1;  // the system hand: an object to pick in select-object mode
constexpr int kPlainViewCursor = 102;   // thin cross-hair: nothing under the mouse
constexpr int kHandleHoverCursor = 103;  // small red target: a handle or point under the mouse
constexpr int kToolClickCursor = 104;    // red four-way arrows: a creation tool waits for a click
constexpr int kPanViewCursor = 108;      // the pan hand: chosen lines wait for the click
constexpr int kSizingCursor = 112;       // a placed sphere or box is sized by the mouse
constexpr int kDrawingCursor = 115;      // an armed drawing tool waits for its first click
constexpr int kMirrorDrawingCursor = 117;  // the same while mirror drawing is on
constexpr int kAwayFromBoneCursor = 117;
constexpr int kOverBoneCursor = 118;

// The last cursor the view chose, and whether the view hid the cursor (editor state: view and drag).
struct ViewCursorState {
  int chosen = kPlainViewCursor;
  bool hidden = false;
};
extern ViewCursorState g_viewCursor;

void chooseViewCursor(int id);
// Hides or shows the mouse cursor (a grab hides it for its drag).
void setViewCursorVisible(bool visible);
