#pragma once

// The device's fog state, set by the fog nodes when they are drawn.

#include "core/values.h"

struct DeviceFog {
  bool enabled = false;
  Color3f color;
  // Linear from start to end; otherwise exponential with density.
  bool linear = true;
  float start = 0;
  float end = 0;
  float density = 1;
};

extern DeviceFog g_deviceFog;
// Raised by a fog node drawn in the current frame; the frame renderer lowers it
// before drawing and turns the device fog off when no fog node raised it.
extern bool g_fogDrawnThisFrame;

// Enables fog on the device with the given settings.
void applyFog(const DeviceFog& fog);
