#pragma once

// A cage whose derived points feed back into themselves. Every slot of a face places its points from
// the face's corners (model/cage_table.h), and a re-derivation reads the corners as the last one
// left them. Where a slot's point is, through other slots, a corner that its own face reads (two
// patches that meet with their spline junctions on each other's tangent points, as a tube welded
// round a hole carved at a junction), each re-derivation moves the points again: the model creeps
// with every edit. Such a slot is emptied: its points keep where they stand and follow their other
// faces, and every further re-derivation gives the same cage.

class Quiltex;

// Empties, in table order, each slot that would close a loop of derived points with the slots kept
// before it; the links into faces behind it follow the shorter table. A table without such loops is
// left as it is. Points are told apart by their model control point (cpIndex).
void dropCageDerivationLoops(Quiltex& model);
