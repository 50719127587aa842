/*
 * Picks the corner owner with the lowest flatIndex, and throws on a corner without a part even
 * when an earlier corner had one.
 */
#include "model/art.h"
#include "model/triangle.h"

Art& firstOwner(const S_Triangle& triangle) {
  Art* first = nullptr;
  for (const S_Corner& corner : triangle.corners) {
    if (!corner.owner) throw ModelError{String("a triangle corner names no part")};
    if (!first || corner.owner->flatIndex < first->flatIndex) first = corner.owner;
  }
  return *first;
}
