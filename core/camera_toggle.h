#pragma once

// Flipped by Alt+C (also spelt animViewUnbound): while it is set in animation mode, viewpoints do not move
// the view, so the camera can be keyed by hand.
#include "core/selection.h"

// The design's name of g_selection.cameraToggle.
inline auto& cameraToggle = g_selection.cameraToggle;
