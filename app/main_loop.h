#pragma once

// The main loop: one event handled a pass, and an idle frame (with the autosave after it) when no
// event waits. While the recorder runs, or frames are drawn only on request, the loop waits for
// input and handles every waiting event before it draws.

enum class LoopMode { recording, renderOnEvent, normal };

// Chosen anew on every pass from the recorder's flags.
LoopMode chooseLoopMode();

// The frame of an idle pass: the clock, the pen's newest packet, the drawing.
void renderIdleFrame();

// One pass of the loop.
void mainLoopPass();

// Passes until the main window was closed.
void runMainLoop();

// While the program is not the active one every pass sleeps this long.
constexpr int kInactiveSleepMs = 100;
