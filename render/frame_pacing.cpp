/*
 * Starts at 0, so there is no sleep until something sets it.
 */
#include "render/frame_pacing.h"

int freeCpuMilliseconds = 0;
