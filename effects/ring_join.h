#pragma once

// The triangles that close the gap between two rings of vertices, or between a ring and a single
// pole vertex, as a ring build lays rings one after another. The previous part's ring is its last
// `staves` vertices, or the `staves` vertices before the current ring when both parts are one; the
// current part's ring is its last `staves` vertices. Positions around a ring wrap, so the last
// triangles close the seam between the last position and the first.
//
// Entries: a corner on the previous ring at position p takes firstEntry - staves + p, one on the
// current ring firstEntry + p. Whether those entries exist is the caller's affair.
//
// Each builder appends to the triangle list; a ring or pole that lies before the first vertex of its
// part throws a ModelError and appends nothing. A ring of no vertices adds nothing.

#include "core/array.h"
#include "model/triangle.h"

class Art;

// 2 x staves triangles, two per position: the band of quads between the previous and the current
// ring, the pair between the last and the first position last.
void buildRingBand(Art& previous, Art& current, int staves, int firstEntry, M_<S_Triangle>& triangles);

// staves triangles from a pole of the previous part to the current ring. The pole is the previous
// part's last vertex, or the vertex just before the current ring when both parts are one; its entry
// is firstEntry - 1.
void buildRingFanFromPoint(Art& previous, Art& current, int staves, int firstEntry,
                           M_<S_Triangle>& triangles);

// staves triangles from the previous ring to a pole: the current part's last vertex, with entry
// firstEntry. When both parts are one, the ring ends just before the pole.
void buildRingFanToPoint(Art& previous, Art& current, int staves, int firstEntry, M_<S_Triangle>& triangles);
