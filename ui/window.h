#pragma once

// Window: the base of the program's own windows (panels, the scene tree, tool bars, menus, message
// windows, tool tips, the chat window). A window is a rectangle in main-window client pixels with a
// 32-bit pixel buffer that it paints with the canvas primitives (ui/canvas.h), and one image surface
// that the buffer is uploaded into; every frame the surfaces of the windows on the window stack are
// copied over the 3D view, bottom window first (ui/window_surface.cpp).
//
// Windows carry their own reference count for Ptr<T>. The shell's routing calls the operations
// below: mouse moves through mouseMove, presses that no hovered button takes through leftDown,
// middleDown and rightDown (top window first, until one accepts), releases through leftUp, keys to
// the focus window (topWindow).

#include <memory>

#include "core/array.h"
#include "core/ptr.h"
#include "platform/device.h"
#include "platform/window.h"
#include "ui/canvas.h"
#include "ui/drag.h"

class Menu;

class Window {
 public:
  Window();
  // Releases the surface and frees the pixel buffer.
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Sizes the buffer (sizes below 1 become 1, so a grip dragged past the opposite edge is harmless)
  // and makes the surface again.
  virtual void resize(int newWidth, int newHeight);
  virtual void onActivate() {}
  virtual void onDeactivate() {}
  virtual void onClose() {}
  // Paints the buffer and uploads it; the base uploads the buffer as it stands.
  virtual void paint();
  // Inside: to the front, then the hovered button presses (with auto-repeat) or, for a window that is
  // a Drag, the drag starts. True when the point is inside.
  virtual bool leftDown(int x, int y);
  virtual bool middleDown(int, int) { return false; }
  virtual bool rightDown(int, int) { return false; }
  // The mouse at a window-local point.
  virtual void mouseMoveLocal(int, int) {}
  // Inside: the default cursor (unless a drag or a tool owns it), then mouseMoveLocal. True inside.
  virtual bool mouseMove(int x, int y);
  virtual void leftUp(int, int) { paint(); }
  virtual bool keyPlain(int) { return false; }
  virtual bool keyAlt(int) { return false; }
  virtual bool keyCtrl(int) { return false; }
  virtual bool keyShift(int) { return false; }
  // The shell calls it before a press on one of the window's buttons acts.
  virtual void beforeButtonAct() {}
  virtual void copyText(bool) {}
  // Copies the surface over the back buffer at the window's place (ui/window_surface.cpp).
  virtual void composite();
  virtual void mouseWheel(int) {}

  bool contains(int clientX, int clientY) const {
    return clientX >= x && clientY >= y && clientX < x + width && clientY < y + height;
  }
  Canvas canvas() { return {reinterpret_cast<uint32_t*>(pixels.data), width, height}; }
  // After painting: XORs every pixel with 0xFFFFFF while the setting invertWindowColor is on, then
  // uploads the buffer.
  void finishPaint();

  int refCount = 0;
  int width = 0, height = 0;
  int x = 0, y = 0;
  bool shown = false;
  bool modal = false;
  M_<int> pixels;
  std::unique_ptr<ImageSurface> surface;
  // A surface that could not be made is retried every frame; the failure is logged once.
  bool surfaceFailureLogged = false;
};

void addReference(Window* window);
// Deletes the window when its count reaches zero; a count below zero throws the window (Window*).
void dropReference(Window* window);

// The grips of a ResizeableWindow: each moves the named edges of the window it was given.
class TugBorder : public Drag {
 public:
  enum Edge { left = 1, right = 2, top = 4, bottom = 8 };
  explicit constexpr TugBorder(int edges) : edges(edges) {}
  void moveTo(int x, int y) override;

  int edges;
  Window* window = nullptr;
};

// The grips (editor state: each remembers the window it last moved).
struct BorderGrips {
  TugBorder top{TugBorder::top}, bottom{TugBorder::bottom}, left{TugBorder::left}, right{TugBorder::right};
  TugBorder topLeft{TugBorder::top | TugBorder::left}, topRight{TugBorder::top | TugBorder::right};
  TugBorder bottomLeft{TugBorder::bottom | TugBorder::left}, bottomRight{TugBorder::bottom | TugBorder::right};
};
extern BorderGrips g_borderGrips;

// Moves the window by the mouse's travel since the drag's last point (the moving step of every window
// that can be dragged by its background).
void dragWindowBy(Window& window, Drag& drag, int mouseX, int mouseY);

// A window with border grips and a drag that moves the whole window.
class ResizeableWindow : public Window, public Drag {
 public:
  // g_borderGrips' members by their design names.
  static inline TugBorder& TB_Top = g_borderGrips.top;
  static inline TugBorder& TB_Bottom = g_borderGrips.bottom;
  static inline TugBorder& TB_Left = g_borderGrips.left;
  static inline TugBorder& TB_Right = g_borderGrips.right;
  static inline TugBorder& TB_TopLeft = g_borderGrips.topLeft;
  static inline TugBorder& TB_TopRight = g_borderGrips.topRight;
  static inline TugBorder& TB_BottomLeft = g_borderGrips.bottomLeft;
  static inline TugBorder& TB_BottomRight = g_borderGrips.bottomRight;

  // Moving the whole window by the mouse's travel since the drag started.
  void moveTo(int x, int y) override;
  // A press on a grip drags it; elsewhere the default press.
  bool leftDown(int x, int y) override;

  // The grip under the mouse, or none.
  TugBorder* grip = nullptr;

 protected:
  // The grips of a control panel: the left and right bands only.
  bool mouseMoveSideGrips(int x, int y);
  // The grips of the scene tree: every edge and corner.
  bool mouseMoveAllGrips(int x, int y);
  void leaveGrips(int localX, int localY);
};

// The scene tree panel (ui/scene_tree_panel.h); null until the shell makes it.
class SceneTree;
// Made once by the shell at start-up and released at exit (program wiring, not reset).
struct ProgramWindows {
  Ptr<SceneTree> sceneTreeWindow;
};
extern ProgramWindows g_programWindows;
inline auto& sceneTreeWindow = g_programWindows.sceneTreeWindow;  // its design name

// ---- the mouse cursor

// g_dragCursor's members (ui/drag.h) by their design names.
inline auto& g_currentCursor = g_dragCursor.currentCursor;
inline auto& g_drawnCursorShown = g_dragCursor.drawnCursorShown;
inline auto& g_cursorLocked = g_dragCursor.cursorLocked;
// Makes the shape the main window's cursor (nothing without a main window).
void setMainCursor(SystemCursor shape);
// The default arrow, unless a drag or a locked cursor owns the cursor.
void setDefaultCursor();
// Records the grip as the window's current grip and shows its cursor.
void setBorderGrip(TugBorder* grip, ResizeableWindow* window, SystemCursor cursor);

// ---- the open popup menu

class ControlPanel;
class MessageWin;

// The open windows and panels (editor state): the window stack (ui/window_stack.h), the open popup
// menu, the node panel (ui/control_panel.h), the message window (ui/message_window.h) and the main
// window's client size (ui/button.h).
struct WindowStackState {
  M_<Ptr<Window>> windowStack;
  Ptr<Menu> openMenu;
  // Set while a press is handled when the popup menu must stay open after it (ui/menu.h).
  bool keepMenuOpen = false;
  Ptr<ControlPanel> nodeControlPanel;
  Ptr<MessageWin> currentMessageWin;
  int clientWidth = 640;
  int clientHeight = 480;
};
extern WindowStackState g_windows;

inline auto& g_openMenu = g_windows.openMenu;  // its design name
// Holds the new menu (or none) and releases the previous one with its whole tree; a new menu first
// closes the previous tree's windows.
void setOpenMenu(Menu* menu);
