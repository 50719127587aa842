#pragma once

// The two steps around every deletion of patches, so that the models that lose patches are repaired
// afterwards: before, the node panel lets go of the fields it shows, the model is flagged for a full
// rebuild with its patches let go of, and every patch of every model is held so that none is destroyed
// while the deletion runs; after, every model drops the links, cage runs and part control points of
// patches that left it, and the given model is rebuilt.

#include "core/array.h"
#include "core/ptr.h"

class Node;
class Quiltex;

// model may be null (a deletion that touches no single model). keep receives one counted reference to
// every patch of every model of the scene tree; drop it after finishPatchRemoval.
void beginPatchRemoval(Quiltex* model, M_<Ptr<Node>>& keep);
void finishPatchRemoval(Quiltex* model);
