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

// The frame's fog (editor state, frame): what the fog nodes asked of the device, and whether one was
// drawn in the current frame.
struct FrameFog {
  DeviceFog device;
  // Raised by a fog node drawn in the current frame; the frame renderer lowers it before drawing and
  // turns the device fog off when no fog node raised it.
  bool drawnThisFrame = false;
};
extern FrameFog g_frameFog;

// Enables fog on the device with the given settings.
void applyFog(const DeviceFog& fog);
