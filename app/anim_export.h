#pragma once

// Exporting an animation as a BVH motion file through the file dialog.

#include "core/string.h"

// "Export Anim To BVH Motion Capture": the animation menus' "export to bvh".
void exportBvhCommand();
// Writes the animation shown in the animation panel to the chosen file, asking before an existing
// file is replaced. Without an animation panel nothing is written and the dialog stays open.
void exportChosenAnimBvh(const String& chosen);
