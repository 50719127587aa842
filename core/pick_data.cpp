/*
 * Defines the one global pick hand-off object and passes it to EDITOR_STATE.
 */
#include "core/pick_data.h"

#include "core/editor_state.h"

PickHandoffState g_pickHandoff;
EDITOR_STATE(g_pickHandoff)
