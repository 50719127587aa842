#pragma once

// Raised by the screen recorder and the movie output while they record frames of
// the 3D view without the program's windows; editor-only nodes hide then.

extern bool g_movieRecording;
