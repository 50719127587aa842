#pragma once

// The commands of the radical-patch tool and of the radial tug's radius.
//
// "smoothing patch" and "radical patch" switch the RadicalPatch tool on and off. Switched on, the
// tool forgets its old bindings, binds every selected control point to the selected patch (nearest
// in space for the smoothing kind; in line along the view for the radical kind, or nearest while
// Ctrl is held), shows its node under the kind's name in the node panel and leaves only the surface
// patch's cage shown. Switched off, its panel closes.

// The tool's node type shows under this name once the smoothing kind switched it on.
inline constexpr const char* kSmoothingPatchTypeName = "SmoothingPatch";
inline constexpr const char* kRadicalPatchTypeName = "RadicalPatch";

void addSmoothingPatch();
void addRadicalPatch();

// Ctrl numpad - and +: the radial tug's radius down or up by the settings step in force (the Ctrl
// step, since Ctrl is held); the radius setter keeps it above its smallest value.
void shrinkRadialTug();
void growRadialTug();
