/*
 * Stores the given fog in g_frameFog, enabled whatever the argument's own flag says;
 * drawnThisFrame stays untouched.
 */
#include "nodes/device_fog.h"

#include "core/editor_state.h"

FrameFog g_frameFog;
EDITOR_STATE(g_frameFog)

void applyFog(const DeviceFog& fog) {
  g_frameFog.device = fog;
  g_frameFog.device.enabled = true;
}
