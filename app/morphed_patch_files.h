#pragma once

// "morphed patch" in the import and export branches of a Part's menu in the scene tree (offered
// while the Part's model animates its control points): one patch of the Part written as a VRML
// NurbsSurface as it shows (posed and morphed), and such a file read back into it. The patch is the
// one of the first selected control point that is allotted to the Part. The file must keep the
// patch's number of points; with an animation shown, the imported places of the selected points
// are keyed as their morph at the slider.

#include "core/string.h"

class Art;
class NurbsPatch;

// The patch of the part's first selected control point among those allotted to it; null when no
// selected point is the part's.
NurbsPatch* morphedPatchOf(Art& part);

// The commands: the save or open dialog, after the selection is checked (a message when it does not
// fit; nothing while joined to a world or while a file dialog is open).
void exportMorphedPatchCommand();
void importMorphedPatchCommand();
// The dialog actions.
void saveChosenMorphedPatch(const String& name);
void openChosenMorphedPatch(const String& name);
