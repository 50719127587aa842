#pragma once

// The main window's event handling: every key, character, wheel step, mouse event, finger frame and
// tablet packet goes to the key maps, to one of the program's own windows or to the 3D view, and the
// window-management events (size, move, activation, paint, close, dropped files) are answered.

#include <array>

#include "core/node.h"
#include "core/ptr.h"
#include "core/string.h"
#include "platform/input.h"

// The node of the selected scene-tree row, refreshed before every event (none when the row index is
// outside the rows).
extern Ptr<Node> g_selectedNodeRef;

// True while the main window is the active window.
extern bool g_appActive;
// Set once the main window exists; idle frames are drawn only then.
extern bool g_mainWindowCreated;
// How far the shell's run has come (editor state: frame and capture).
struct ShellRunState {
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
};
extern ShellRunState g_shellRun;

struct HeldArrowKey {
  bool held = false;
  double pressTime = 0;
};
// Left, up, right, down.
extern std::array<HeldArrowKey, 4> g_heldArrowKeys;
// Set by the Z key's binding, cleared when Z is released.
extern bool g_zKeyHeld;
// The last file dropped on the main window.
extern String g_droppedFile;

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
