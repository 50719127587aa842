#include "nodes/device_fog.h"

DeviceFog g_deviceFog;
bool g_fogDrawnThisFrame = false;

void applyFog(const DeviceFog& fog) {
  g_deviceFog = fog;
  g_deviceFog.enabled = true;
}
