/*
 * Defines the two palette-face flags as globals that both start out false.
 */
#include "core/paint_modes.h"

bool keepTriangleSelection = false;
bool ownershipPaletteMode = false;
