#pragma once

// The regions of a lock: which part of a feeding lock's unit square feeds which part of its own.
//
// A lock's `region` list holds polygons one after another, each a run of indices into a `border`
// list. A negative entry -n is a count entry: this polygon and those after it have n corners, until
// the next one (4 before the first). Polygons pair up: polygon 2k (feeding side) indexes the border
// of the pair's feeding lock, polygon 2k+1 (own side) the lock's own border, corner j of one
// matching corner j of the other. Pair 0 is fed by the lock's parent, pair k >= 1 by entry k-1 of its
// `unify` list (the last entry, or the parent without any, feeds the pairs beyond). A list of exactly
// four entries and no count entry is the single-quad form: one quad of the parent's border feeding
// the whole own square, which only the lock map reads.
//
// Lists come from files and from edits, so every walk here runs over a list that checkRegionPairs
// accepted; a command checks first and changes nothing when it refuses.
//
// builds/hair_regions.cpp: the walk, the checks, fans and point tests, strand flags and the region
// edits; builds/hair_lock_map.cpp: the lock map and the strand edits by region.

#include "core/array.h"
#include "core/string.h"
#include "core/values.h"

class Hair;
class Lock;
class Strand;

// One polygon of a region list: the position of its first index and its corner count.
struct RegionPolygon {
  int first = 0;
  int count = 0;
};

// One pair as the walk meets it: its number k, its polygons (numbered 2k and 2k+1 over the list)
// and the lock whose border the feeding side indexes.
struct RegionPair {
  int index = 0;
  RegionPolygon feeding;
  RegionPolygon own;
  Lock* feedingLock = nullptr;
  // Where the feeding polygon starts, its count entry included, and where the own polygon does.
  int feedingStart = 0;
  int ownStart = 0;
};

bool isSingleQuadRegion(const M_<int>& region);

// Empty when the lock's region list (with `parent` feeding pair 0) is whole pairs of equal corner
// counts, at least one pair per unify entry plus one, every unify entry a lock and every index
// inside its border; otherwise why not, naming the lock. The single-quad form is accepted only when
// singleQuadAllowed, with its indices inside the parent's border.
String checkRegionPairs(const Lock& lock, const Lock* parent, bool singleQuadAllowed = false);

// The pairs of the list in order; a list cut short or holding a misplaced count gives the whole
// pairs before the fault.
M_<RegionPair> regionPairs(Lock& lock, Lock* parent);

// The centroid fan of a polygon: triangle j is (centre, corner j, corner j+1).
struct CentroidFan {
  Vec2<float> centre;
  M_<Vec2<float>> corners;
  Vec2<float> corner(int j) const { return corners.data[j % corners.count]; }
};
CentroidFan centroidFan(const M_<int>& region, RegionPolygon polygon, const M_<Vec2<float>>& border);
CentroidFan unitSquareFan();

bool isPointInFanTriangle(const CentroidFan& fan, int j, Vec2<float> p);
bool isPointInRegionPolygon(const CentroidFan& fan, Vec2<float> p);

// One entry per strand of the hair (by its place in the hair's strand list): true for the strands
// of the feeding and own polygons that are selected in the region selection. Nothing is flagged
// when parent is null.
M_<bool> flagStrandsInSelectedRegions(Hair& hair, Lock& lock, Lock* parent);

// "add regions": with equal dims of the lock and its parent, both borders become the same grid of
// (dim u / 2 + 1) x (dim v / 2 + 1) points over the unit square and the lock's region list one
// quad pair per grid cell. False, nothing changed, when the dims differ or a side has fewer than
// two points (a grid needs both).
bool addRegionGrid(Lock& lock, Lock& parent);

// Appends to `target` the pair of a source polygon (the n corners at `position`, after its count
// entry if one stands there): the source indices as the feeding side, then each corner copied into
// the target's border once (map remembers where, -1 for not yet) as the own side.
void appendPolygonPair(int n, const M_<int>& region, int position, const M_<Vec2<float>>& border,
                       Lock& target, M_<int>& map);
// The border points from `first` on stretched over the unit square.
void normalizeBorderTail(Lock& lock, int first);

// "connect lock to sel regions": every selected own polygon of `source` paired onto `target`.
void connectLockToSelectedRegions(Lock& source, Lock& target);
