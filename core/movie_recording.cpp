/*
 * Gives the recording flag its starting state: no recording under way.
 */
#include "core/movie_recording.h"

bool g_movieRecording = false;
