#pragma once

// The control-point morphs of the scene's animations name their points by position in the morphed
// part's owned control-point list. An ownership regrouping renumbers those lists, so around it the
// positions become the model's control-point indices and then positions again.

#include "core/array.h"

class Quiltex;
struct CPContigElement;

// Also spelt Anim::morphIndicesToCagePoints. In every morph of a part of the model (each morpher
// once), positions in the part's owned list
// become model control-point indices; a position naming no point of the model becomes -1.
void morphPointsToModelIndices(Quiltex& model);
// Also spelt Anim::morphIndicesFromContigList. Model control-point indices become positions again
// through the elements (owner and position), then ascending with their offsets. A point its part no
// longer owns leaves the morph with its offsets in every key: played on the part it would move
// another point.
void morphPointsToOwnedPositions(Quiltex& model, const M_<CPContigElement>& elements);
