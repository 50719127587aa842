/*
 * Defines the single platform state, with both sinks initially null.
 */
#include "platform/platform_state.h"

PlatformState g_platformState;
