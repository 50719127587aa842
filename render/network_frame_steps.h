#pragma once

// The network client's parts of every frame: the own avatar's walk runs before the download step,
// the session poll after it. Each gets the frame clock in seconds; unset, nothing runs.

extern void (*g_walkFrameStep)(double now);
extern void (*g_sessionFrameStep)(double now);
