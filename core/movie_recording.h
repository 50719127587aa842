#pragma once

// Raised by the screen recorder and the movie output while they record frames of
// the 3D view without the program's windows; editor-only nodes hide then.

#include "core/program_state.h"

// The design's name of g_sceneFile.movieRecording.
inline auto& g_movieRecording = g_sceneFile.movieRecording;
