#pragma once

// Edits of a model's cage faces (model/cage_table.h): a face made from the selected control points,
// points attached to a face's slots, a point tied to a face's edge, two faces merged across their
// shared edge, five- and six-cornered faces where faces meet, many-cornered faces flattened, edge
// slots shared at a point. They read the control-point selection (selectedControlPoints) and the
// face selection (g_selectedCageFaces, also spelt selectedCageRuns). An edit that finds nothing to act
// on (no selected face, no grid corner, too few points, no shared edge) leaves the table and the
// patches as they were and answers false; none leaves a half-written face.

#include <functional>

#include "core/array.h"
#include "core/values.h"

class NurbsPatch;
class Quiltex;

// Where a design point falls on the screen.
using CageProjection = std::function<Vec2<float>(const Vec3<float>&)>;

// A face whose corners are the selected control points of the model's patches (three or more), in
// order of decreasing screen angle round their projected centroid; its slots are empty. The
// selection ends empty and the new face is the selected face; every patch updates.
bool makeCageRunFromSelection(Quiltex& model, const CageProjection& project);

// Each selected control point joins the slot of the first selected face (edge midpoints, then the
// centre) nearest to it; the first of equally near slots wins. A point the face already holds is
// passed over. The selection ends empty, the face's slot points are placed and every patch updates.
bool attachSelectionToCageRun(Quiltex& model);

// Ties the first selected control point to the nearest edge of the face at start (also spelt
// Quiltex::linkPointToCageRun): the point moves onto the edge's line at t = |P - A| / |B - A| (not
// clamped) and a link keeps it there. Edges of no length are passed over. The selection ends empty.
bool linkSelectedPointToCageEdge(Quiltex& model, int start);

// With exactly two four-cornered faces selected that share an edge (the same places, run the other
// way round), one face replaces both: the shared edge's ends move to its edge slots and its own slot
// points to the centre (also spelt Quiltex::deleteRunsSharedBySelectedPair).
bool mergeSelectedCageRunPair(Quiltex& model);

// A selected face with a corner on a corner of its patch's grid and the two selected faces whose
// edge-slot points lie nearest that corner become one five-cornered face round it (also spelt
// Quiltex::mergeRunWithNeighbours).
bool makeCagePentagon(Quiltex& model);

// Three selected four-cornered faces that meet corner to corner round a gap (each face's corner
// after the gap lies where the next face's corner before it lies) become one six-cornered face:
// two corners of each face, the pairs of meeting corners in every other edge slot, and in the
// centre one point of each face's slot on the gap (also selected, to be moved). Every such ring of
// the selection is made (also spelt Quiltex::deleteSelectedRunsUnshared).
bool makeCageRingFaces(Quiltex& model);

// Faces of five or more corners are flattened onto the plane through their centre point across
// their mean normal; every face's slot points are then placed again and every patch updates.
void flattenCageFaces(Quiltex& model);

// The patches re-derived from the cage, then every point of the count patches from first on set
// again, so that the model's cp holds what they show.
void reapplyPatchControlPoints(Quiltex& model, NurbsPatch* first, int count);

// For every face with (patch, index) as a corner, and another corner of it on its patch's border:
// where another face has corners of the same two model points, the edge slot between them in the
// first face takes the model point of the other face's edge slot; then every patch reloads its
// points from the model.
void shareCageEdgeGroupsAtPoint(Quiltex& model, NurbsPatch& patch, int index);
