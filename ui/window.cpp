#include "ui/window.h"

#include <algorithm>

#include "core/editor_state.h"
#include "core/global_lists.h"
#include "nodes/settings.h"
#include "platform/device.h"
#include "render/renderer.h"
#include "ui/button.h"
#include "ui/control_panel.h"
#include "ui/menu.h"
#include "ui/message_window.h"
#include "ui/window_stack.h"
#include "ui/window_surface.h"

WindowStackState g_windows;
EDITOR_STATE(g_windows)
BorderGrips g_borderGrips;
EDITOR_STATE(g_borderGrips)

Window::Window() = default;

Window::~Window() = default;

void addReference(Window* window) {
  ++window->refCount;
}

void dropReference(Window* window) {
  --window->refCount;
  if (window->refCount == 0)
    delete window;
  else if (window->refCount < 0)
    throw window;
}

void Window::resize(int newWidth, int newHeight) {
  width = std::max(newWidth, 1);
  height = std::max(newHeight, 1);
  pixels.resize(width * height);
  recreateWindowSurface(this);
}

void Window::paint() {
  finishPaint();
}

void Window::finishPaint() {
  if (settingsNode && settingsNode->invertWindowColor.value)
    for (int i = 0; i < pixels.count; ++i) pixels.data[i] ^= 0xFFFFFF;
  uploadWindowSurface(this);
}

bool Window::leftDown(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  bringWindowToFront(this);
  if (Button* button = hoveredButton()) {
    startAutoRepeat(button);
    button->act();
    paint();
  } else if (auto* drag = dynamic_cast<Drag*>(this)) {
    drag->startDrag();
  }
  return true;
}

bool Window::mouseMove(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  setDefaultCursor();
  mouseMoveLocal(clientX - x, clientY - y);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Grips

void TugBorder::moveTo(int mouseX, int mouseY) {
  if (!window) return;
  int left = window->x, top = window->y, right = window->x + window->width,
      bottom = window->y + window->height;
  if (edges & TugBorder::left) left = std::min(mouseX, right - 1);
  if (edges & TugBorder::right) right = mouseX;
  if (edges & TugBorder::top) top = std::min(mouseY, bottom - 1);
  if (edges & TugBorder::bottom) bottom = mouseY;
  window->x = left;
  window->y = top;
  window->resize(right - left, bottom - top);
  window->paint();
}

void dragWindowBy(Window& window, Drag& drag, int mouseX, int mouseY) {
  window.x += mouseX - drag.anchorX;
  window.y += mouseY - drag.anchorY;
  drag.anchorX = mouseX;
  drag.anchorY = mouseY;
}

void ResizeableWindow::moveTo(int mouseX, int mouseY) {
  dragWindowBy(*this, *this, mouseX, mouseY);
}

bool ResizeableWindow::leftDown(int clientX, int clientY) {
  if (!grip || !contains(clientX, clientY) || hoveredButton()) return Window::leftDown(clientX, clientY);
  bringWindowToFront(this);
  grip->startDrag();
  return true;
}

void ResizeableWindow::leaveGrips(int localX, int localY) {
  grip = nullptr;
  setDefaultCursor();
  mouseMoveLocal(localX, localY);
}

bool ResizeableWindow::mouseMoveSideGrips(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  int dx = clientX - x, dy = clientY - y;
  if (dx <= 3)
    setBorderGrip(&TB_Left, this, SystemCursor::sizeWE);
  else if (dx >= width - 4)
    setBorderGrip(&TB_Right, this, SystemCursor::sizeWE);
  else
    leaveGrips(dx, dy);
  return true;
}

bool ResizeableWindow::mouseMoveAllGrips(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  int dx = clientX - x, dy = clientY - y;
  bool atTop = dy <= 3, atBottom = dy >= height - 4;
  if (dx <= 3) {
    if (atTop)
      setBorderGrip(&TB_TopLeft, this, SystemCursor::sizeNwSe);
    else if (atBottom)
      setBorderGrip(&TB_BottomLeft, this, SystemCursor::sizeNeSw);
    else
      setBorderGrip(&TB_Left, this, SystemCursor::sizeWE);
  } else if (dx >= width - 4) {
    if (atTop)
      setBorderGrip(&TB_TopRight, this, SystemCursor::sizeNeSw);
    else if (atBottom)
      setBorderGrip(&TB_BottomRight, this, SystemCursor::sizeNwSe);
    else
      setBorderGrip(&TB_Right, this, SystemCursor::sizeWE);
  } else if (atTop) {
    setBorderGrip(&TB_Top, this, SystemCursor::sizeNS);
  } else if (atBottom) {
    setBorderGrip(&TB_Bottom, this, SystemCursor::sizeNS);
  } else {
    leaveGrips(dx, dy);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Cursor

void setMainCursor(SystemCursor shape) {
  g_currentCursor = shape;
  g_drawnCursorShown = false;
  if (!g_mainWindow) return;
  static std::unique_ptr<Cursor> cursors[7];
  auto& cursor = cursors[int(shape)];
  if (!cursor) cursor = Cursor::system(shape);
  if (cursor) cursor->makeCurrent();
}

void setDefaultCursor() {
  if (g_currentDrag || g_cursorLocked || (g_currentCursor == SystemCursor::arrow && !g_drawnCursorShown))
    return;
  setMainCursor(SystemCursor::arrow);
}

void setBorderGrip(TugBorder* grip, ResizeableWindow* window, SystemCursor cursor) {
  window->grip = grip;
  grip->window = window;
  if (g_cursorLocked || (cursor == g_currentCursor && !g_drawnCursorShown)) return;
  setMainCursor(cursor);
}

// ---------------------------------------------------------------------------------------------
// The open popup menu

void setOpenMenu(Menu* menu) {
  // One popup tree at a time: a new one closes the one still open.
  if (menu && g_openMenu && g_openMenu.get() != menu) closeMenuTree(g_openMenu.get());
  g_openMenu = menu;
}
