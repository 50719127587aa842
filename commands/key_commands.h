#pragma once

// Keyboard commands of the key tables that belong to no other command group.

// The selected part's corner colours from the colour patches that own the corners; nothing when
// no part is selected.
void colorSelectedArtFromPatches();
