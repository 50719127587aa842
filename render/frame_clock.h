#pragma once

// The clock a frame reads its time from (g_frameTime, in seconds): the program's millisecond clock,
// unless a test sets a clock of its own to draw frames at the times it chooses.

using FrameClock = double (*)();

double programClockSeconds();

extern FrameClock g_frameClock;
