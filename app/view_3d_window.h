#pragma once

// The 3D view as a window of the window stack: it lies at the bottom from start-up on and covers the
// main window's client area. Presses fall through it to the shell's 3D-view routing; the wheel over
// it zooms, dollies or resizes the tool.

#include "commands/key_dispatch.h"
#include "core/ptr.h"
#include "ui/window.h"
#include "view/tool_seams.h"  // radialTugTool

class View3DWindow : public Window {
 public:
  // Also tells the view mapping the new size.
  void resize(int newWidth, int newHeight) override;
  void paint() override {}
  void composite() override {}
  bool leftDown(int, int) override { return false; }
  bool mouseMove(int, int) override { return false; }
  void leftUp(int, int) override {}
  void mouseWheel(int steps) override;
  // The 3D view's keys go to its own maps.
  bool keyPlain(int key) override { return viewKey(key, KeyModifier::plain); }
  bool keyAlt(int key) override { return viewKey(key, KeyModifier::alt); }
  bool keyCtrl(int key) override { return viewKey(key, KeyModifier::ctrl); }
  bool keyShift(int key) override { return viewKey(key, KeyModifier::shift); }
};

// The 3D view window (editor state): the shell sizes it to the main window's client area and puts
// it at the bottom of the window stack at start-up. A reset makes a fresh, unsized window, so the
// next start sizes it anew and the view mapping's size (g_viewWindow) follows.
struct View3DWindowHome {
  Ptr<View3DWindow> window = new View3DWindow();
};
extern View3DWindowHome g_view3DWindowHome;
inline auto& view3DWindow = g_view3DWindowHome.window;  // its design name

// Gives the 3D view window the size; the resize runs only when the size changed.
void sizeView3DWindow(int width, int height);

// The wheel over the 3D view, steps the signed notches: Ctrl resizes the modelling tug or the paint
// brush, Alt moves the view centre along the line of sight, plain zooms.
void wheel3DView(int steps);
