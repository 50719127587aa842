/*
 * Keeps the open windows in one array, g_windowStack, and works out the rest from their order:
 * searches run from the last entry down, so the topmost match wins. Showing and closing note the
 * focus window first, change the array, then tell the old and new focus windows if it changed. The
 * array's references may be the last ones to a window, so the functions that take an entry out and
 * still use the window hold a Ptr of their own meanwhile. The second half picks a place for a new
 * window by trying the edges of those already open.
 */
#include "ui/window_stack.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/global_lists.h"
#include "ui/button.h"
#include "ui/input_state.h"
#include "ui/menu.h"
#include "ui/window_surface.h"

namespace {

int stackIndexOf(const Window* window) {
  // Only addresses are compared and window is not dereferenced, so asking about null is harmless.
  for (int i = g_windowStack.count - 1; i >= 0; --i)
    if (g_windowStack.data[i].get() == window) return i;
  return -1;
}

// Removes entry index and lets go of the vacated slot's reference at once, so that a closed window
// is freed when nothing else holds it.
void eraseFromStack(int index) {
  // The erase has already lowered count, so data[count] is the slot just past the last entry: with
  // 4 entries, erasing index 1 leaves count 3, and slot 3 is cleared.
  g_windowStack.erase(index);
  g_windowStack.data[g_windowStack.count] = nullptr;
}

bool isFocusCandidate(const Window* window) {
  return !dynamic_cast<const Menu*>(window) && !dynamic_cast<const ToolTipWin*>(window);
}

// Drops the hover and repeat callbacks of the window's buttons.
void dropCallbacksOf(const Window* window) {
  // Compacts the list in place: kept trails i, so entries that stay slide down in their old order.
  // From A, B, C with B owned by the window, C moves to slot 1 and the list is cut to 2.
  int kept = 0;
  for (int i = 0; i < liveCallBacks.count; ++i) {
    CallBack* entry = liveCallBacks.data[i];
    auto* button = dynamic_cast<Button*>(entry);
    // A DownButton entry is judged by the button now repeating, not by an owner of its own.
    bool ownRepeat = dynamic_cast<DownButton*>(entry) && g_repeatButton && g_repeatButton->owner == window;
    if ((button && button->owner == window) || ownRepeat) continue;
    liveCallBacks.data[kept++] = entry;
  }
  resizeLiveCallBacks(kept);
  // Cleared only after the loop, which still needs the repeating button's owner to recognise the
  // repeat entry.
  if (g_repeatButton && g_repeatButton->owner == window) g_repeatButton = nullptr;
}

// The old window hears first, and either side may be null. Equal windows are left alone, so
// showing the focus window again does not reactivate it.
void changeFocus(Window* before, Window* after) {
  if (before == after) return;
  if (before) before->onDeactivate();
  if (after) after->onActivate();
}

}  // namespace

Window* topWindow() {
  for (int i = g_windowStack.count - 1; i >= 0; --i)
    if (isFocusCandidate(g_windowStack.data[i].get())) return g_windowStack.data[i].get();
  return nullptr;
}

void paintWindow(Window* window) {
  if (window) window->paint();
}

void paintTopWindow() {
  paintWindow(topWindow());
}

bool isWindowOpen(const Window* window) {
  return stackIndexOf(window) >= 0;
}

void showWindowOnTop(Window* window) {
  // Must be read before the stack changes, or the comparison below would see the new focus window
  // twice and call neither handler.
  Window* focusBefore = topWindow();
  Ptr<Window> keep = window;
  int index = stackIndexOf(window);
  // The test for -1 is needed on its own: with an empty stack count - 1 is -1 too, and a window
  // that is not open would pass for the top one.
  if (index < 0 || index != g_windowStack.count - 1) {
    if (index >= 0) eraseFromStack(index);
    g_windowStack.append(keep);
  }
  // The handlers run before the paint, so the paint shows whatever they changed. Showing a menu
  // leaves the focus window the same, and no handler runs.
  changeFocus(focusBefore, topWindow());
  window->shown = true;
  window->paint();
}

void bringWindowToFront(Window* window) {
  int index = stackIndexOf(window);
  if ((index >= 0 && index == g_windowStack.count - 1) || dynamic_cast<Menu*>(window)) return;
  showWindowOnTop(window);
  window->mouseMove(g_mousePosition.x, g_mousePosition.y);
}

void insertWindowBelowTop(Window* window) {
  Ptr<Window> keep = window;
  int index = stackIndexOf(window);
  if (index >= 0) eraseFromStack(index);
  // Count is read after the window's own entry is gone. From A, B, W the removal leaves A, B, and
  // W goes in at index 1, giving A, W, B. In an empty stack count - 1 would be -1, hence the floor
  // at 0.
  g_windowStack.insert(std::max(g_windowStack.count - 1, 0), keep);
  window->shown = true;
}

void closeWindow(Window* window) {
  int index = stackIndexOf(window);
  if (index < 0) return;
  Ptr<Window> keep = window;
  Window* focusBefore = topWindow();
  window->onClose();
  dropCallbacksOf(window);
  window->shown = false;
  window->surface.reset();
  // Looked up again because onClose may have changed the stack, which would make the first index
  // point at another window or at none.
  index = stackIndexOf(window);
  if (index >= 0) eraseFromStack(index);
  // The closed window has had onClose and gets no onDeactivate, hence the null. If another window
  // had the focus, nothing changes hands.
  if (focusBefore == window) changeFocus(nullptr, topWindow());
}

// The last entry and count are read afresh on each round, so an onClose that itself closes windows
// does not upset the loop.
void closeWindowsAbove(Window* window) {
  int index = stackIndexOf(window);
  if (index < 0) return;
  while (g_windowStack.count - 1 > index) closeWindow(g_windowStack.data[g_windowStack.count - 1].get());
}

void removeToolTips() {
  // Going down, an erase shifts only entries already looked at. Tool tips are taken out without
  // onClose, and no focus change follows since they cannot be the focus window.
  for (int i = g_windowStack.count - 1; i >= 0; --i) {
    Window* window = g_windowStack.data[i].get();
    if (!dynamic_cast<ToolTipWin*>(window)) continue;
    window->shown = false;
    eraseFromStack(i);
  }
}

void closeWindowAfterPress(Window* window) {
  if (!window) return;
  // A window nobody counts (a test's own) is not the press's to keep.
  if (window->refCount == 0) return runAfterPress([window] { closeWindow(window); });
  // The Ptr stored in the callback keeps the window alive until it runs. If something else has
  // closed the window by then, closeWindow finds it off the stack and does nothing.
  runAfterPress([held = Ptr<Window>(window)] { closeWindow(held.get()); });
}

void closePopupMenu() {
  // Holds the menu while its tree is closed, as the stack lets go of its reference on the way.
  Ptr<Menu> menu = g_openMenu;
  if (!menu) return;
  closeMenuTree(menu.get());
  setOpenMenu(nullptr);
}

bool closePopupMenuOnPressOutside(int x, int y) {
  if (!g_openMenu) return false;
  // Looks at every menu on the stack, so a press on an open sub-menu counts as inside too.
  for (const Ptr<Window>& window : g_windowStack)
    if (dynamic_cast<Menu*>(window.get()) && window->contains(x, y)) return false;
  closePopupMenu();
  return true;
}

void clampWindowIntoView(Window* window, int viewWidth, int viewHeight) {
  // In a view 800 wide, x = 900 becomes 700, which leaves 100 pixels in sight, while x = 799
  // stays. The floor at 0 serves views narrower than 100.
  if (window->x > viewWidth - 1) window->x = std::max(viewWidth - 100, 0);
  if (window->y < 0) window->y = 0;
  if (window->y > viewHeight - 1) window->y = std::max(viewHeight - 100, 0);
}

namespace {

// The pixels of the other window the rectangle covers.
long coveredArea(const Window& other, int x, int y, int width, int height) {
  // The overlap is the smaller right edge less the larger left edge. For spans 10 to 110 and 80 to
  // 130 that is 110 - 80 = 30. It is negative when the spans are apart, so both signs are tested:
  // two negatives would multiply to a positive area.
  const int w = std::min(x + width, other.x + other.width) - std::max(x, other.x);
  const int h = std::min(y + height, other.y + other.height) - std::max(y, other.y);
  return w > 0 && h > 0 ? long(w) * h : 0;
}

// The open windows a new window should leave clear: all but itself and a window that fills the main
// window (the 3D view beneath everything).
bool isInTheWay(const Window& other, const Window& window) {
  const bool fillsView = other.x <= 0 && other.y <= 0 && other.x + other.width >= mainClientWidth() &&
                         other.y + other.height >= mainClientHeight();
  return &other != &window && !fillsView;
}

// The places worth trying along one axis, in increasing order: the client's edges and every
// window's edges, the window to be placed put after a window or before it.
std::vector<int> placesAlong(int size, int clientSize, const std::vector<std::pair<int, int>>& spans) {
  // For size 100, client 800 and one span from 0 to 200, the candidates are 0, 700, 200 and -100;
  // the last is dropped, leaving 0, 200, 700. A window larger than the client gets an empty list,
  // and the caller then finds no place.
  std::vector<int> places{0, clientSize - size};
  for (const auto& [start, length] : spans) {
    places.push_back(start + length);
    places.push_back(start - size);
  }
  std::erase_if(places, [&](int place) { return place < 0 || place + size > clientSize; });
  // The sort serves both unique, which removes only neighbouring equals, and the caller, which
  // relies on trying the smallest place first.
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

}  // namespace

bool placeClearOfOpenWindows(Window& window, bool (*mustStayInSight)(const Window&)) {
  std::vector<const Window*> inTheWay;
  std::vector<std::pair<int, int>> columns, rows;
  for (const Ptr<Window>& other : g_windowStack) {
    if (!isInTheWay(*other, window)) continue;
    inTheWay.push_back(other.get());
    columns.push_back({other->x, other->width});
    rows.push_back({other->y, other->height});
  }
  const std::vector<int> lefts = placesAlong(window.width, mainClientWidth(), columns);
  const std::vector<int> tops = placesAlong(window.height, mainClientHeight(), rows);
  bool found = false;
  long leastCovered = 0;
  // Rows are the outer loop, so a higher place is tried before one further left.
  for (int y : tops)
    for (int x : lefts) {
      long covered = 0;
      bool hidesOne = false;
      for (const Window* other : inTheWay) {
        const long area = coveredArea(*other, x, y, window.width, window.height);
        covered += area;
        hidesOne = hidesOne || (area > 0 && mustStayInSight(*other));
      }
      // With >=, a tie keeps the earlier place. The found test is needed because leastCovered
      // starts at 0, which would reject every first candidate.
      if (hidesOne || (found && covered >= leastCovered)) continue;
      window.x = x;
      window.y = y;
      found = true;
      leastCovered = covered;
      if (covered == 0) return true;
    }
  return found;
}

void dispatchMouseWheel(int steps) {
  for (int i = g_windowStack.count - 1; i >= 0; --i) {
    Window* window = g_windowStack.data[i].get();
    if (!window->contains(g_mousePosition.x, g_mousePosition.y)) continue;
    window->mouseWheel(steps);
    // The topmost window under the mouse ends the search whether or not it makes use of the wheel.
    return;
  }
}

// Works from the top down, so a window may still receive onActivate when the one above it closes,
// just before its own turn.
void closeAllWindows() {
  while (g_windowStack.count) closeWindow(g_windowStack.data[g_windowStack.count - 1].get());
}
