#pragma once

// Helpers the mesh edits share beside the primitives declared on Art (model/art.h).

#include <vector>

#include "core/array.h"
#include "model/triangle.h"

class Art;

// The model's flat part list of the part; a part under no model, or one the list does not hold at its
// flat index, throws.
M_<Art*>& flatPartsOf(Art& part);

// The corner's owner; a corner without one throws a ModelError.
Art& cornerOwner(const S_Corner& corner);

// Lists user among the owner's users unless it is there already.
void addUser(Art& owner, Art& user);

// For every vertex of a part, whether a user corner names it and, if so, the index (counted from the
// part's first corner) of the first such corner met walking the users and their corners from the
// last. A flag of its own, as any int may be a valid corner index.
struct VertexCorners {
  std::vector<int> corner;
  std::vector<bool> found;
};
void findCornersOfVertices(Art& part, VertexCorners& out);

// The part's meshedPatches follow its vertices when count vertices are put in front of them; the new
// vertices have no entry of their own.
void shiftMeshedPatchesUp(Art& part, int count);
