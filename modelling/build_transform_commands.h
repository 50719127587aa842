#pragma once

// Commands that rewrite nodes of a model wholesale: a patch replaced by a Subdivision of its control
// net ("convert to subdiv"), and a model's own transform moved into its builds and parts ("compile
// build transform").

#include "core/array.h"
#include "core/values.h"

class NurbsPatch;

// The patch's design points are appended to points; every row but the last gives faces of two
// columns and one row (with an even column count the row's last face spans its last two columns,
// so no index leaves the net), numbered from base; base then grows by the point count, and the
// patches fused onto its Stems follow, last first.
void appendPatchQuads(NurbsPatch& patch, M_<Vec3<float>>& points, M_<int>& indices, int& base);

// "convert to subdiv" on a selected NurbsPatch row: a Subdivision of its net takes its place in the
// parent's node list (in a single node field nothing is replaced).
void convertToSubdivCommand();
// "compile build transform" on a model row: the model's scale, rotation and translation go into the
// free patches below the selected row and the model's translation into its builds and top parts;
// the model's transform becomes the identity.
void compileBuildTransformCommand();
