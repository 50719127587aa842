#pragma once

// The sound side of every frame: the queued live MIDI messages are applied and the live formant
// reshapes its patch, after the network steps and before the drawing. Unset, nothing runs.

extern void (*g_liveFormantFrameStep)();
