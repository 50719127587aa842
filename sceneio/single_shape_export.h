#pragma once

// Saving one part, or one patch, as a stand-alone VRML97 file with a single
// Shape. Art::toIndexedFaceSet (declared with the part) is defined here.

#include "core/array.h"
#include "core/string.h"

class Art;
class Node;
class NurbsPatch;

// Replaces the text with the header, the NavigationInfo and the open Shape:
// an empty Material, an ImageTexture with the url of a texture effect.
void writeSingleShapeHeader(Node* effect, String& out);

// The part converted to an IndexedFaceSet in its own frame; gzip-compressed
// while output is. False when the file could not be written.
bool exportPartAsVrml(Art& part, const String& path);
// The patch as a NurbsSurface, with the tessellation of its first Stem when
// that has one band, and the texture of that Stem's model.
bool exportPatchAsNurbsSurface(NurbsPatch& patch, const String& path);

// Ascending part numbers (flatIndex); equal numbers keep their order.
void sortPartsByNumber(M_<Art*>& parts);
