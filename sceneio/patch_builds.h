#pragma once

// Building a list of patches into one part.

#include "core/array.h"
#include "core/ptr.h"

class Art;
class NurbsPatch;

// Runs every patch's Build::doBuild into the part, first to last. While the part's model animates its
// control points, the vertices each patch appended are then taken through the part's world matrix.
// With vertexStarts, it receives the part's vertex count before each patch and after the last.
void buildPatchesIntoPart(Art& part, M_<Ptr<NurbsPatch>>& patches, M_<int>* vertexStarts = nullptr);
