#pragma once

// The control-point morphs of the scene's animations name their points by position in the morphed
// part's owned control-point list. An ownership regrouping renumbers those lists, so around it the
// positions are turned into the model's control-point indices and back.

#include "core/array.h"

class Quiltex;
struct CPContigElement;

// Positions in the owned lists of the model's parts become model control-point indices.
void morphPointsToModelIndices(Quiltex& model);
// Model control-point indices become positions again, through the elements' owners and positions.
void morphPointsToOwnedPositions(Quiltex& model, const M_<CPContigElement>& elements);
