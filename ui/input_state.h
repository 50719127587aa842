#pragma once

// The input facts of the main window that the user interface reads: where the mouse is, whether a
// demo is playing back, and how many button acts the current press has made. The shell's input
// routing keeps them.

#include <functional>

#include "ui/panel_state.h"

// Where the mouse is, in main-window client pixels: the last mouse event the shell routed. It is
// the one stored mouse position; the 3D view reads it as g_mouseX, g_mouseY.
inline auto& g_mousePosition = g_panelState.mousePosition;

// While a demo plays, each recorded press may act at most g_demoActLimit times; more would make the
// playback run ahead of the recording.
inline auto& g_demoPlaying = g_panelState.demoPlaying;
inline auto& g_buttonActs = g_panelState.buttonActs;
inline auto& g_demoActLimit = g_panelState.demoActLimit;

// Whether the press being handled is the second of a double click, by the shell's click timing
// (the isDoubleClick hook); false while unset.
bool isDoubleClick();

// Actions that replace the scene or close the window of the control that started them run after
// the press has finished with the control: while a press acts they wait, and the shell runs them
// when the press ends (runActionsAfterPress). Outside a press they run at once.
void runAfterPress(std::function<void()> action);
// Marks the acting part of a press; nested scopes count.
class PressScope {
 public:
  PressScope();
  ~PressScope();
  PressScope(const PressScope&) = delete;
  PressScope& operator=(const PressScope&) = delete;
};
// Runs the waiting actions in the order they came (each may queue more, which run too); nothing
// while an enclosing press still acts.
void runActionsAfterPress();

// Takes or gives back the mouse capture of the main window (nothing without one).
void captureMouse(bool capture);
