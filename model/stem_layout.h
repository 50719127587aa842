#pragma once

// The poly-map layouts of a Stem: the 2-D points and triangles appended to a part before they are
// moulded. A Stem synchronised (sync) with the lathe that leads its surface's generators lays its
// rows at the lathe's band distances, and takes the lathe's segment lengths as its yDistance. The
// single-stave grid is laid by the part's effect (Effect::buildGrid, or Effect::buildLatheGrid when it
// follows a lathe): a ColorEffect gives every new vertex a white colour entry, mirrors the grid of a
// Stem mirrored alone and lets the Stem's ColorSweep for the part paint it; a TextureEffect gives a
// texture coordinate (projected through the Stem's TextureMapper for the part, after the part is
// appended to itself mirrored for a Stem mirrored alone), and an effect without entries none; a plain
// grid has staves[0] + 1 columns, a wrapped one (uWrap) staves[0] columns closed into a tube. A grid
// following a lathe is neither mirrored nor painted.

#include "core/array.h"
#include "core/values.h"

class Art;
class Stem;

// The band boundaries: for every segment k its start and bands[k] - 1 heights evenly between, then
// the total; from 0 to the sum of the distances. Lists of different lengths leave no boundaries;
// a negative count or sizes beyond the vertex limit throw ModelError.
void subdivideSegmentDistances(M_<float>& boundaries, const M_<int>& bands, const M_<float>& distances);

// Appends the grid to the part: vertices (x, y, 0) from coord's end, each row of staves[0] + 1 points
// across xDistance[0] (staves[0] points with uWrap; centred on x = 0 with xCentred), rows at the
// band boundaries, the first row one point at (0, y) with beginSP and the last with endSP;
// triangles counter-clockwise seen from +z, every corner owned by the part and naming the entry of
// its vertex plus entryOffset (entry 0 for kNoEntries). Empty staves or xDistance throw the field; a
// negative stave count or a layout over the vertex limit throws ModelError.
inline constexpr int kNoEntries = -0x7FFFFFFF;
void appendStemGrid(Stem& stem, Art& part, const M_<float>& rows, int entryOffset);

// The grid without entries, its points moved by slide: the layout of an effect without entries.
void layOutStemGrid(Stem& stem, Art& part);

// The single-stave grid of the Stem into its part d through the part's effective effect: the grid
// following the Stem's lathe when it is synchronised with one, else the plain grid.
void buildStemGrid(Stem& stem, int d, Art& part);

// The cell grid of a Stem of several staves (model/stem_cell_grid.cpp): cells (nx, ny) bounded by
// xDistance and yDistance, staves holding nx (2 ny + 1) counts (each cell's bottom edge, then its
// interior columns, row by row, then the top edges) and bands ny (2 nx + 1) (each cell's left edge,
// then its interior rows, column by column, then the right edges); uWrap and vWrap share the last
// boundary with the first. Corners name the entry of their vertex plus entryOffset. Counts of the
// wrong length are a ModelError; a missing distance throws its field.
void appendStemCellGrid(Stem& stem, Art& part, int entryOffset);
// Through the part's effect: entries, slide and texture projection; nothing for an effect without
// entries.
void buildStemCellGrid(Stem& stem, int d, Art& part);

// Where a grid's output starts in its part: the first new vertex, triangle and entry.
struct GridStart {
  int vertex;
  int triangle;
  int entry;
};
// The Stem's TextureMapper for part d, sized to the grid (autoSize3d) and projected onto the
// entries of the points from the grid's first vertex on (the entry of each point parallel to it);
// nothing without one. A grid that mirrors, of a mirrored Stem without a partner, first appends the
// part to itself mirrored (Stem::appendMirroredSelfCopy) and is then projected corner by corner.
void projectStemGrid(Stem& stem, int d, Art& part, const GridStart& start, bool mirrors);
// The Stem's painter for part d (its ColorSweep) paints the points from first on, whose colours
// start at firstColour; nothing without one.
void paintStemGrid(Stem& stem, int d, Art& part, int first, int firstColour);

// Appends the Stem's stored poly map (its own, or its mirror partner's when it has no points): its
// coord points as (x, y, 0) and a triangle for every three coordIndex entries (resolved through rc),
// then moves the new points by slide. An entry that resolves outside the points throws ModelError.
void layOutStoredPolyMap(Stem& stem, Art& part);

// The stored poly map through the part's effective effect (Effect::appendFlatPolyMapWithMirror).
void buildStoredPolyMap(Stem& stem, Art& part);

// The pieces of a stored poly map layout. The Stem whose stored lists a layout uses: its own, or its
// mirror partner's when it has no points. Its points appended to coord as (x, y, 0), x mirrored about
// 0.5 when asked (a Stem over the vertex limit throws ModelError). A triangle appended to the part for
// every three coordIndex entries: each corner owned by the part, naming vertex firstVertex plus the
// entry resolved through rc and entry entryBase plus the raw coordIndex entry (0 for kNoEntries); an
// entry that resolves outside the points, or whose entry reaches entryLimit, throws ModelError.
Stem& storedPolyMapLists(Stem& stem);
void appendFlatPoints(Stem& lists, M_<Vec3<float>>& coord, bool mirrored);
void appendPartTrianglesRemapped(Stem& lists, Art& part, int firstVertex, int entryBase, int entryLimit);

class ALathe;
// The lathe that leads the generators of the Stem's surface, or none.
ALathe* leadingLathe(Stem& stem);
// The lathe a synchronised Stem's grid follows, or none.
ALathe* gridLathe(Stem& stem);
// The row heights of the Stem's grid: the band boundaries of its own distances (plainGridRows), or of
// its lathe's segments (latheGridRows, which also makes the lathe's segment lengths the Stem's
// distances and rebuilds its heights). No rows when the band counts and the segments disagree.
void plainGridRows(Stem& stem, M_<float>& rows);
void latheGridRows(Stem& stem, ALathe& lathe, M_<float>& rows);
void stemRowHeights(Stem& stem, M_<float>& rows);

// Adds (dx, dy) to x and y of the points from first to the end; nothing for a zero offset.
void offsetPointsXY(M_<Vec3<float>>& points, int first, float dx, float dy);

// The most vertices one layout may make: beyond it a Stem's lists are taken as damaged.
inline constexpr int kMaxStemLayoutVertices = 1 << 22;
