/*
 * Defines the two command-state globals and hands each to EDITOR_STATE.
 */
#include "commands/command_state.h"

#include "core/editor_state.h"
#include "core/node.h"

CommandMemory g_commandMemory;
EDITOR_STATE(g_commandMemory)

CommandModes g_commandModes;
EDITOR_STATE(g_commandModes)
