/*
 * Carries each window's pixel buffer to the screen through a device surface that can be dropped
 * and made again at any time. The buffer stays with the window, so a new surface is refilled from
 * it without a repaint. The frame pass walks the stack from the bottom up, letting upper windows
 * cover lower ones, and makes missing surfaces as it goes.
 */
#include "ui/window_surface.h"

#include <algorithm>

#include "core/debug_log.h"
#include "nodes/settings.h"
#include "platform/device.h"
#include "render/renderer.h"
#include "ui/control_panel.h"
#include "ui/input_state.h"
#include "ui/tool_bar.h"
#include "ui/window_stack.h"

namespace {

bool isToolBar(const Window* window) {
  // The null test keeps a null window from matching a tool bar that is not set.
  return window && (window == mainToolBar.get() || window == g_modeToolBar.get());
}

// The edges count as inside.
bool mouseOver(const Window& window) {
  const MousePosition& m = g_mousePosition;
  return window.x <= m.x && m.x <= window.x + window.width && window.y <= m.y &&
         m.y <= window.y + window.height;
}

void makeSurface(Window* window) {
  window->surface = g_device->createImageSurface(window->width, window->height);
  // The flag limits the log to one entry per run of failures; recreateWindowSurface clears it
  // after a success, so a later failure is logged again.
  if (window->surface || window->surfaceFailureLogged) return;
  window->surfaceFailureLogged = true;
  appendDebugLog(String("A window surface of ") + String(window->width) + " x " + String(window->height) +
                 " could not be made; it is tried again every frame");
}

}  // namespace

bool uploadWindowSurface(Window* window) {
  ImageSurface* surface = window->surface.get();
  if (!surface) return true;
  DeviceRect rect{0, 0, window->width, window->height};
  window->pixels.resize(window->width * window->height);
  // The third argument is the length of a buffer row in bytes, four to a pixel.
  return surface->loadFromMemory(rect, window->pixels.data, window->width * 4, rect);
}

bool recreateWindowSurface(Window* window) {
  // The old surface goes first, so the two never exist side by side.
  window->surface.reset();
  if (!g_device) return true;
  makeSurface(window);
  if (!window->surface) return true;
  window->surfaceFailureLogged = false;
  return uploadWindowSurface(window);
}

void Window::composite() {
  if (!g_device) return;
  // A tool bar switched off in the settings still appears while the mouse is over its place.
  if (settingsNode && !settingsNode->showToolBar.value && isToolBar(this) && !mouseOver(*this)) return;
  // Clips the window to the back buffer, in the window's own coordinates. A 100-wide window at x =
  // -20 is copied from column 20 on to destination 0; at x = 750 in a buffer 800 wide, the source
  // ends at column 50. A window wholly outside gets a width or height of zero or less and is
  // skipped below.
  DeviceRect source{std::max(0, -x), std::max(0, -y), std::min(width, g_device->backBufferWidth() - x),
                    std::min(height, g_device->backBufferHeight() - y)};
  DevicePoint destination{std::max(x, 0), std::max(y, 0)};
  if (!surface) recreateWindowSurface(this);
  if (!surface || source.width() <= 0 || source.height() <= 0) return;
  g_device->copyRects(*surface, source, destination);
}

void compositeWindowStack() {
  for (int i = 0; i < g_windowStack.count; ++i) g_windowStack[unsigned(i)]->composite();
}

void releaseControlPanelSurfaces() {
  for (int i = g_windowStack.count - 1; i >= 0; --i)
    if (auto* panel = dynamic_cast<ControlPanel*>(g_windowStack[unsigned(i)].get())) panel->surface.reset();
}

void releaseAllWindowSurfaces() {
  for (int i = g_windowStack.count - 1; i >= 0; --i) g_windowStack[unsigned(i)]->surface.reset();
}

void recreateAllWindowSurfaces() {
  for (int i = g_windowStack.count - 1; i >= 0; --i) recreateWindowSurface(g_windowStack[unsigned(i)].get());
}
