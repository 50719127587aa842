#pragma once

// Dragging a vertex of a part that the model's build cycle generates from its builds (a Part of a
// model that does not keep its parts' meshes). The vertex is not moved itself: the build that laid
// the picked triangle has the vertex's place on its map moved to where the mouse is, and the build
// cycle then lays the part again.
// - A Stem whose single source is an ImmediatePart: the source's vertex holds the map place (u, v)
//   in its x and y; it moves to the point of the Stem's patch nearest the mouse.
// - A Stem that moulds its own map onto its patch: the map point of the picked corner moves to the
//   patch point nearest the mouse. A Stem mirrored onto itself maps a corner of its mirrored half
//   (the triangles after its own) back onto its own map, the mouse mirrored in x, and keeps a map
//   point on the centre line (u = 0.5) there; a Stem paired with a partner and without a map of its
//   own moves the partner's map point.
// - A Stem that lays its map flat: the map point takes the mouse's x and y, held to the unit square
//   (mirrored about x = 0.5 for the mirrored half of a self-mirrored Stem).
// - A Polymap: nothing of its map moves; the build cycle runs all the same.
// Afterwards the mouse's view point follows the vertex where the cycle put it.

#include "core/values.h"

class Art;
class Quiltex;

// One move of the drag to the view point `at`, for the model's picked triangle and corner of `part`.
// Nothing when no build of the tree's rows owns the triangle or the corner names no map point.
void dragGeneratedVertex(Art& part, Quiltex& model, const Vec3<float>& at);
