#pragma once

// Milliseconds the renderer sleeps after each frame to leave the processor to
// other programs; 0 means it does not sleep.
extern int freeCpuMilliseconds;
