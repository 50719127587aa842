#pragma once

// The main window's event handling: every key, character, wheel step, mouse event, finger frame and
// tablet packet goes to the key maps, to one of the program's own windows or to the 3D view, and the
// window-management events (size, move, activation, paint, close, dropped files) are answered.

#include <array>

#include "core/node.h"
#include "core/ptr.h"
#include "core/string.h"
#include "platform/input.h"

struct HeldArrowKey {
  bool held = false;
  double pressTime = 0;
};

// How far the shell's run has come and what its input holds (editor state: shell input).
struct ShellRunState {
  // The node of the selected scene-tree row, refreshed before every event (none when the row index
  // is outside the rows).
  Ptr<Node> selectedNodeRef;
  // True while the main window is the active window.
  bool appActive = true;
  // Set once the main window exists; idle frames are drawn only then.
  bool mainWindowCreated = false;
  // Left, up, right, down.
  std::array<HeldArrowKey, 4> heldArrowKeys{};
  // Set by the Z key's binding, cleared when Z is released.
  bool zKeyHeld = false;
  // The last file dropped on the main window.
  String droppedFile;
  // Set when the main window was closed: the main loop ends.
  bool quitRequested = false;
  // Set until the file named on the command line (or the recent-files panel) has been opened at
  // start-up (app/recovery).
  bool startUpFilePending = true;
  // The tree rows the scene tree window showed when it was placed (app/startup).
  int sceneTreeVisibleRows = 0;
  // The key whose press closed a modal box (0: none): until it is released (or another event
  // comes), its repeats and the characters it types are dropped, so the window the box opened never
  // sees that press.
  int boxClosingKey = 0;
  // Frames still to be drawn after an input event (app/main_loop).
  int framesRequested = 0;
};
extern ShellRunState g_shellRun;

// The members' design names.
inline auto& g_selectedNodeRef = g_shellRun.selectedNodeRef;
inline auto& g_appActive = g_shellRun.appActive;
inline auto& g_mainWindowCreated = g_shellRun.mainWindowCreated;
inline auto& g_heldArrowKeys = g_shellRun.heldArrowKeys;
inline auto& g_zKeyHeld = g_shellRun.zKeyHeld;
inline auto& g_droppedFile = g_shellRun.droppedFile;

// Handles one event of the main window; a throw inside is logged and reported, and the program goes
// on.
void handleWindowEvent(const WindowEvent& event);

// Keys the program keeps from the key routing (Caps Lock, Alt with the menu letters, Alt+Shift):
// they reach neither the key maps nor the windows.
bool isSwallowedKey(const WindowEvent& event);

// An arrow key while the 3D view has the focus: its held flag and press time (an auto-repeat keeps
// the first press). False for other keys or when another window has the focus.
bool handleArrowKeyDown(int virtualKey);

// Two left presses at most 6 pixels apart on each axis, within the double-click time.
bool isDoubleClickNow();

// Writes the setup file, ends the recovery session (deleting this run's snapshots) and ends the
// main loop.
void closeMainWindowNow();
