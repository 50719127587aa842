#pragma once

// The main loop: one event handled a pass; when no event waits, an idle frame if something is to be
// shown (frameWanted), else a wait for the next event or timer; the autosave after either. While
// the recorder runs, or frames are drawn only on request, the loop waits for input and handles every
// waiting event before it draws.

enum class LoopMode { recording, renderOnEvent, normal };

// Chosen anew on every pass from the recorder's flags.
LoopMode chooseLoopMode();

// The frame of an idle pass: the clock, the pen's newest packet, the drawing.
void renderIdleFrame();

// Whether an idle pass draws: frames asked for (every input event asks for a few), a held button's
// auto-repeat, a drag or captured view, a playing animation or sound, a download, a demo, walking or
// a joined world, a held arrow key, a pending device rebuild or rebuilt nodes. Otherwise the pass
// waits; a pending tool tip or branch menu and a blinking caret draw a frame when their time comes.
bool frameWanted();
// The next count idle passes draw (at least).
void requestFrames(int count);

// One pass of the loop.
void mainLoopPass();

// Passes until the main window was closed.
void runMainLoop();

// While the program is not the active one every pass sleeps this long.
constexpr int kInactiveSleepMs = 100;
