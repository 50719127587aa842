// The poly-map build, which lays the triangles of its surfaces onto its part, is refused until the
// build layer has it, so a model never takes an unbuilt part for a built one. Its triangle copy and
// index look-up are here.

#include "core/unsupported_operation.h"
#include "model/art.h"
#include "nodes/polymap.h"

void Polymap::doBuild() {
  throw UnsupportedOperation{};
}

int Polymap::resolveCoordIndex(int i) {
  if (i < 0 || i >= coordIndex.value.count) throw &coordIndex;
  const int entry = coordIndex.value.data[i];
  if (entry < 0) throw &coordIndex;
  const int points = coord.value.count;
  if (entry < points) return entry;
  if (entry - points >= rc.value.count) throw &rc;
  return rc.value.data[entry - points];
}

void Polymap::appendTrianglesToPart(Art& target, int coordOffset, int firstTriangle, int colourOffset) {
  const int entries = coordIndex.value.count;
  if (entries % 3 != 0)
    throw ModelError{String("Polymap ") + name + ": coordIndex holds " + String(entries) +
                     " entries, not whole triangles"};
  for (int i = 0; i < entries; i += 3) {
    S_Triangle triangle;
    for (int k = 0; k < 3; ++k)
      triangle.corners[k] = {&target, resolveCoordIndex(i + k) + coordOffset,
                             coordIndex.value.data[i + k] + colourOffset};
    target.triangles[unsigned(firstTriangle + i / 3)] = triangle;
  }
}
