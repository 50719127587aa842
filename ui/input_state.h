#pragma once

// The input facts of the main window that the user interface reads: where the mouse is, whether a
// demo is playing back, and how many button acts the current press has made. The shell's input
// routing keeps them.

#include <functional>

struct MousePosition {
  int x = 0, y = 0;
};

extern MousePosition g_mousePosition;

// While a demo plays, each recorded press may act at most g_demoActLimit times; more would make the
// playback run ahead of the recording.
extern bool g_demoPlaying;
extern int g_buttonActs;
extern int g_demoActLimit;

// Whether the press being handled is the second of a double click, by the shell's click timing
// (the isDoubleClick hook); false while unset.
bool isDoubleClick();

// Takes or gives back the mouse capture of the main window (nothing without one).
void captureMouse(bool capture);
