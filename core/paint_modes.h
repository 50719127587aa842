#pragma once

// The two faces of the palette window, at most one of them set. keepTriangleSelection: the colour
// palette is open (clearing the control-point selection then keeps the triangle selection).
// ownershipPaletteMode: the ownership palette is open; the models show their ownership groups in
// colour codes and the rectangle picks move items between groups (also spelt g_colorOwnershipMode:
// colour-ownership painting is on). A newly opened scene starts with both off.
#include "core/selection.h"

// The members' design names.
inline auto& keepTriangleSelection = g_selection.keepTriangleSelection;
inline auto& ownershipPaletteMode = g_selection.ownershipPaletteMode;

inline void clearPaletteFaceFlags() {
  keepTriangleSelection = ownershipPaletteMode = false;
}
