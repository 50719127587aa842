#pragma once

// Small operations the patch commands share: giving a patch its triangles even when it has no Stem of
// its own, moving a part's mesh into and between Stems' poly maps, where a patch sits in a build list
// and which list holds it, re-tessellating every patch of a model, fresh shared control points for a
// new grid, and renumbering one shared control point to another.

#include "core/array.h"
#include "core/ptr.h"

class Art;
class Node;
class NurbsPatch;
class Quiltex;
class Stem;

// The Stem lent to a patch that has none while it is meshed (its sync, insideOut and part list are
// overwritten each time it is lent; it lends nothing between uses).
Stem& templateStem();

// The part's render arrays in the Stem's poly map: coord takes the x and y of the mesh coordinates,
// color, texCoord, coordIndex and rc the mesh's lists.
void storePartMeshInStem(Art& part, Stem& stem);
// The target's poly map becomes the source's; the target updates, the model's build cycle runs, its
// mesh is flagged dirty and the scene modified.
void copyStemPolyMap(Stem& source, Quiltex& model, Stem& target);

// The destination's net becomes the source's: weighted points, weights, both knot vectors, dim and
// uJoinEnds (not its cpIndex, order, design points or flags).
void copyNetShape(NurbsPatch& destination, const NurbsPatch& source);

// The highest index at which the build list holds the node; -1 when it does not hold it.
int indexOfNode(const M_<Ptr<Node>>& list, const Node* node);
// The build list that holds the patch, found from its scene-tree row: the model's when the parent row
// is a model, the GroupBuild's when it is a GroupBuild. A patch listed nowhere, or under any other
// parent (a Hair, a Lock), has none: null.
M_<Ptr<Node>>* parentBuildList(const NurbsPatch& patch);
// The node that owns that list (the model or the GroupBuild), or null.
Node* parentBuildListOwner(const NurbsPatch& patch);

// NurbsPatch::ensureStemKeepMesh on every patch of the model's patch list, in list order.
void tessellateModelPatches(Quiltex& model);

// Gives the patch a u x v grid of fresh shared control points appended to the model's cp and cw
// (points zero, weights 1): cpIndex becomes first .. first + u * v - 1, the patch's weights 1 and dim
// (u, v). Returns first, the model's cp count before the call.
int allocatePatchGrid(Quiltex& model, NurbsPatch& patch, int uCount, int vCount);
