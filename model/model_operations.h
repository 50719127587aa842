#pragma once

// The members of lower classes that the model carries out (core/layer_operations.h): a patch or line
// listed in its model, a build's field set marked for the change path, a colour patch's colours on
// the part it generates. installModelOperations fills their entries of the table.

#include "core/array.h"
#include "core/values.h"

class Art;
class Build;
class ColorPatch;
class NurbsLine;
class NurbsPatch;
class Polymap;
class Quiltex;

void registerPatchInModel(NurbsPatch& patch, Quiltex& owner);
void registerLineInModel(NurbsLine& line, Quiltex& owner);
// Every patch of the map's surface list, each given its index in the model's patch list first.
void registerPolymapInModel(Polymap& map, Quiltex& owner);
// Marks the build's model for its update step; with bnspe, the build's patches remesh from their
// Stems at once.
void refreshBuildGeneratedPatches(Build& build);
// The grid grown to nU x nV first; then, when the part's effective effect is a ColorEffect, the
// effect's colour firstColour + (k - firstVertex) becomes the grid's colour at point k's (x, y).
void colourColorPatchVertices(ColorPatch& patch, Art& part, const M_<Vec3<float>>& points,
                              int firstVertex, int firstColour);

void installModelOperations();
