#pragma once

// The capture of a finished frame for the screen recorder and the movie output, which set these
// flags: the back buffer is read back after the 3D scene (g_capture3dOnly) or after the windows and
// the heads-up text (g_captureAfterUi), and handed on through the recorder's hooks.

// Set by the recorder and the movie output.
extern bool g_capture3dOnly;
extern bool g_captureAfterUi;
// While set the frame goes to the screen recorder, else into g_movieFrameBuffer.
extern bool g_recordingScreen;
extern void* g_movieFrameBuffer;

// Reads the back buffer back and hands it on; a failed read skips this frame's capture with one log
// line.
void captureBackBuffer();
