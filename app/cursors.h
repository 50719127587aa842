#pragma once

// The cursor table of the main window: the seven system shapes and the program's own cursors 102 to
// 119, which are drawn here (a cross-hair with the hot spot at its centre and a badge naming the
// tool). The 3D view shows g_current3DCursor while nothing else chose a cursor.

#include <cstdint>
#include <vector>

// Cursor ids: 0 .. 6 are the system shapes in the order of SystemCursor (arrow, hand, size-all,
// size NW-SE, size NE-SW, size W-E, size N-S); 102 .. 119 the drawn cursors.
constexpr int kArrowCursor = 0;
constexpr int kHandCursor = 1;
constexpr int kSizeAllCursor = 2;
constexpr int kSystemCursorCount = 7;
constexpr int kViewCursor = 102;    // the 3D view when nothing is hovered
constexpr int kHandleCursor = 103;  // a draggable handle of the selected node
constexpr int kFirstDrawnCursor = 102;
constexpr int kLastDrawnCursor = 119;
constexpr int kDrawnCursorSize = 32;

// The main window's cursors and the field the last right click on a panel hit (editor state: shell
// input).
struct ShellCursorState {
  int current3DCursor = kViewCursor;
  // The cursor last set on the main window.
  int classCursor = kArrowCursor;
  // The field whose button was right-clicked last, and its element group (-1: none)
  // (app/context_menus.h).
  int currentFieldIndex = 0;
  int currentFieldGroup = -1;
};
extern ShellCursorState g_shellCursor;

// The members' design names.
inline auto& g_current3DCursor = g_shellCursor.current3DCursor;
inline auto& g_classCursor = g_shellCursor.classCursor;

// The 32 x 32 0xAARRGGBB image of a drawn cursor, rows from the top; empty for other ids.
std::vector<uint32_t> drawnCursorImage(int id);

// Makes the system cursors and then the drawn ones in the table's order (102 .. 106, 119, 107 ..
// 118) and sets g_current3DCursor to 102. Without a display the table stays empty.
void loadCursorTable();
void releaseCursorTable();
// Whether the cursor of the id could be made.
bool cursorLoaded(int id);

// Shows the cursor on the main window when it differs from g_classCursor, and remembers it.
void showMainCursor(int id);
// The 3D view's cursor: g_current3DCursor becomes id, which is then shown.
void setWindowCursor(int id);
