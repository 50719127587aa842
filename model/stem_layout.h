#pragma once

// The poly-map layout of a Stem: the 2-D points and triangles appended to a part before they are
// moulded. Every Stem is laid out here as one plain single-stave grid (the colour and texture entries
// of the effects' layouts, their multi-cell and lathe-synchronised grids, wrapped grids and mirrored
// copies are not part of the program yet): rows at the band boundaries, staves[0] + 1 columns,
// optional poles, every corner naming entry 0 of the part's effect.

#include "core/array.h"

class Art;
class Stem;

// The band boundaries: for every segment k its start and bands[k] - 1 heights evenly between, then
// the total; from 0 to the sum of the distances. A bands list shorter than the distances repeats
// its last entry (the field's same-as-last rule). Sizes beyond the vertex limit throw ModelError.
void subdivideSegmentDistances(M_<float>& boundaries, const M_<int>& bands, const M_<float>& distances);

// Appends the grid to the part: vertices (x, y, 0) from coord's end, each row of staves[0] + 1 points
// across xDistance[0] (centred on x = 0 with xCentred), rows at the band boundaries of bands and
// yDistance, the first row one point at (0, y) with beginSP and the last with endSP; triangles
// counter-clockwise seen from +z, every corner owned by the part; the new points moved by slide.
// Empty staves or xDistance throw the field; a layout over the vertex limit throws ModelError.
void layOutStemGrid(Stem& stem, Art& part);

// Appends the Stem's stored poly map: its coord points as (x, y, 0) and a triangle for every three
// coordIndex entries (resolved through rc), then moves the new points by slide. An entry that resolves
// outside the points throws ModelError.
void layOutStoredPolyMap(Stem& stem, Art& part);

// Adds (dx, dy) to x and y of the points from first to the end; nothing for a zero offset.
void offsetPointsXY(M_<Vec3<float>>& points, int first, float dx, float dy);

// The most vertices one layout may make: beyond it a Stem's lists are taken as damaged.
inline constexpr int kMaxStemLayoutVertices = 1 << 22;
