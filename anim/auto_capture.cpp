/*
 * Defines the one shared auto-capture state and hands it to EDITOR_STATE.
 */
#include "anim/auto_capture.h"

#include "core/editor_state.h"

AutoCaptureState g_autoCaptureState;
EDITOR_STATE(g_autoCaptureState)
