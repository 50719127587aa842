#pragma once

// The window stack: the open windows, bottom first; the last entry is the top window. The focus
// window is the topmost that is neither a menu nor a tool tip.

#include "core/array.h"
#include "core/ptr.h"
#include "ui/window.h"
#include "ui/window_paint.h"

inline auto& g_windowStack = g_windows.windowStack;  // its design name

bool isWindowOpen(const Window* window);
// Moves the window to the top (pushing it when it is not open), sets its shown flag and paints it;
// when the focus window changes the old one is deactivated and the new one activated.
void showWindowOnTop(Window* window);
// As showWindowOnTop, unless the window is already on top or is a menu; then the hover test runs
// again at the mouse position.
void bringWindowToFront(Window* window);
// Moves the window just below the top window and sets its shown flag.
void insertWindowBelowTop(Window* window);
// The window's onClose, its buttons' hover and repeat callbacks dropped, shown cleared, surface
// released, removed from the stack. A window that is not open changes nothing.
void closeWindow(Window* window);
// Closes the window once the press being handled has finished with it (at once outside a press);
// the window lives until then.
void closeWindowAfterPress(Window* window);
// Closes every window above the given one, top first (spelled popWindowsAbove where the menus close
// deeper sub-menus); a window that is not open closes nothing, so the 3D view always stays.
void closeWindowsAbove(Window* window);
// Removes every tool-tip window from the stack.
void removeToolTips();
// Closes the open popup menu and its sub-menus and drops their items from the live callbacks.
void closePopupMenu();
// A press outside every window of the open popup menu's tree closes the tree; true when it closed.
bool closePopupMenuOnPressOutside(int x, int y);
// Keeps a window inside the 3D view of the given size.
void clampWindowIntoView(Window* window, int viewWidth, int viewHeight);
// Moves the window, inside the main window, to the highest place, then the leftmost, where it covers
// no open window but the 3D view. Without such a place it goes where it covers none of the windows
// that must stay in sight and the least of the others; false, and the window where it was, when
// every place covers one that must stay in sight.
bool placeClearOfOpenWindows(Window& window, bool (*mustStayInSight)(const Window&));
// Hands wheel steps to the topmost window under the mouse; nothing when none is.
void dispatchMouseWheel(int steps);
// Closes every window and empties the stack (program exit, tests).
void closeAllWindows();
