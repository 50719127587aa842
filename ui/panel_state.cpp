/*
 * Defines the shared g_panelState and hands it to EDITOR_STATE.
 */
#include "ui/panel_state.h"

#include "core/editor_state.h"
#include "ui/colored_text.h"

PanelState g_panelState;
EDITOR_STATE(g_panelState)
