/*
 * Joins rings of vertices with triangles by index arithmetic alone; vertex positions are not read.
 * Each builder first settles where both rings start, which is where a missing ring throws, and
 * only then walks the positions and appends corners. The three keep one winding, so a band and the
 * fans at its ends face the same way. Rings are counted back from the end of a part, so the
 * current ring must already be its last vertices when a builder is called.
 */
#include "effects/ring_join.h"

#include "model/art.h"

namespace {

// The first vertex of a ring of `staves` vertices (or of a pole when staves is 1) that ends at end,
// checked to lie inside the part.
int ringStart(const Art& part, int end, int staves) {
  const int start = end - staves;
  if (start < 0)
    throw ModelError{String("ring join: part ") + part.displayName() + " has no ring of " + String(staves) +
                     " vertices before its vertex " + String(end)};
  return start;
}

// Where the current part's ring starts, and where the ring (or pole) before it ends.
struct Rings {
  int current;
  int previousEnd;
};

Rings ringsOf(const Art& previous, const Art& current, int staves) {
  const int start = ringStart(current, current.vertexCount(), staves);
  // Parts are compared by address. In one shared part of 8 vertices with 4 staves, the current
  // ring starts at 4, so the previous ring ends there and starts at 0.
  return {start, &previous == &current ? start : previous.vertexCount()};
}

S_Corner corner(Art& owner, int vertex, int entry) {
  return S_Corner{&owner, vertex, entry};
}

void append(M_<S_Triangle>& triangles, const S_Corner& a, const S_Corner& b, const S_Corner& c) {
  S_Triangle triangle;
  triangle.corners[0] = a;
  triangle.corners[1] = b;
  triangle.corners[2] = c;
  triangles.append(triangle);
}

// Positions 0 .. staves - 2 with their successor, then the closing pair (staves - 1, 0).
template <class AddPair>
void aroundTheRing(int staves, AddPair add) {
  for (int p = 0; p + 1 < staves; ++p) add(p, p + 1);
  add(staves - 1, 0);
}

}  // namespace

void buildRingBand(Art& previous, Art& current, int staves, int firstEntry, M_<S_Triangle>& triangles) {
  if (staves < 1) return;
  const Rings rings = ringsOf(previous, current, staves);
  const int a = ringStart(previous, rings.previousEnd, staves), b = rings.current;
  const int aEntry = firstEntry - staves;
  aroundTheRing(staves, [&](int p, int q) {
    // With 4 staves, a = 0 and b = 4, the closing pair (3, 0) gives triangles 0, 7, 3 and 0, 4, 7.
    append(triangles, corner(previous, a + q, aEntry + q), corner(current, b + p, firstEntry + p),
           corner(previous, a + p, aEntry + p));
    append(triangles, corner(previous, a + q, aEntry + q), corner(current, b + q, firstEntry + q),
           corner(current, b + p, firstEntry + p));
  });
}

void buildRingFanFromPoint(Art& previous, Art& current, int staves, int firstEntry,
                           M_<S_Triangle>& triangles) {
  if (staves < 1) return;
  const Rings rings = ringsOf(previous, current, staves);
  const S_Corner pole = corner(previous, ringStart(previous, rings.previousEnd, 1), firstEntry - 1);
  const int b = rings.current;
  aroundTheRing(staves, [&](int p, int q) {
    append(triangles, pole, corner(current, b + q, firstEntry + q), corner(current, b + p, firstEntry + p));
  });
}

void buildRingFanToPoint(Art& previous, Art& current, int staves, int firstEntry, M_<S_Triangle>& triangles) {
  if (staves < 1) return;
  // The pole stands in for the current ring, hence 1: in a shared part of 5 vertices the pole is 4
  // and a ring of 4 starts at 0.
  const Rings rings = ringsOf(previous, current, 1);
  const S_Corner pole = corner(current, rings.current, firstEntry);
  const int a = ringStart(previous, rings.previousEnd, staves);
  const int aEntry = firstEntry - staves;
  aroundTheRing(staves, [&](int p, int q) {
    append(triangles, corner(previous, a + q, aEntry + q), pole, corner(previous, a + p, aEntry + p));
  });
}
