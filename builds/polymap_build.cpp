// The poly-map build: lays the stored 2-D points and triangles onto the part, colours them through the
// part's ColorEffect, and moulds every new point onto the patch its patchOwner entry names. Every list
// is checked before the part is touched, so a bad Polymap leaves the part's mesh as it was.

#include <algorithm>

#include "builds/build_operations.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "nodes/polymap.h"
#include "nurbs/nurbs_patch.h"

namespace {

[[noreturn]] void refuse(const Polymap& map, const String& why) {
  throw ModelError{String("Polymap ") + map.name + ": " + why};
}

// The patch of surface entry k, or a refusal naming the entry.
NurbsPatch& surfacePatch(Polymap& map, int k) {
  if (k < 0 || k >= map.surface.value.count)
    refuse(map,
           String("patchOwner names surface ") + String(k) + " of its " + String(map.surface.value.count));
  auto* patch = dynamic_cast<NurbsPatch*>(map.surface.value[unsigned(k)].get());
  if (!patch) refuse(map, String("surface entry ") + String(k) + " is not a NurbsPatch");
  return *patch;
}

// Every triangle names points of the map and colours of the list; every point has a patch.
void checkLists(Polymap& map) {
  const int entries = map.coordIndex.value.count;
  if (entries % 3 != 0)
    refuse(map, String("coordIndex holds ") + String(entries) + " entries, not whole triangles");
  const int points = map.coord.value.count;
  for (int i = 0; i < entries; ++i) {
    const int raw = map.coordIndex.value.data[i];
    const bool resolves = raw >= 0 && (raw < points || raw - points < map.rc.value.count);
    const int point = resolves ? map.resolveCoordIndex(i) : -1;
    if (point < 0 || point >= points)
      refuse(map, String("coordIndex entry ") + String(i) + " names no point of its " + String(points));
    if (raw >= map.color.value.count)
      refuse(map, String("coordIndex entry ") + String(i) + " has no colour among its " +
                      String(map.color.value.count));
  }
  if (map.patchOwner.value.count < points)
    refuse(map, String("patchOwner holds ") + String(map.patchOwner.value.count) + " entries for " +
                    String(points) + " points");
  for (int j = 0; j < points; ++j) surfacePatch(map, map.patchOwner.value.data[j]);
}

void addOwnUser(Art& part) {
  for (Art* user : part.userParts)
    if (user == &part) return;
  part.userParts.append(&part);
}

}  // namespace

void buildPolymap(Polymap& map) {
  Node* node = map.part.value.get();
  if (!node) return;
  Art* target = asPart(node);
  if (!target) refuse(map, String("its part ") + node->name + " is not a part");
  auto* effect = dynamic_cast<ColorEffect*>(target->effectiveEffect);
  if (!effect) refuse(map, String("part ") + target->name + " has no ColorEffect to take its colours");
  checkLists(map);

  M_<Vec3<float>>& points = target->coord.value;
  if (!map.add.value) {
    points.resize(0);
    target->normal.value.resize(0);
    target->triangles.resize(0);
  }
  map.firstVertex = points.count;
  map.firstTriangle = target->triangles.count;

  const int firstColour = effect->color.value.count;
  effect->color.value.appendArray(map.color.value);
  for (const Vec2<float>& p : map.coord.value) points.append({p.x, p.y, 0});
  target->triangles.grow(map.coordIndex.value.count / 3);
  map.appendTrianglesToPart(*target, map.firstVertex, map.firstTriangle, firstColour);

  // Runs of points on one patch are moulded together.
  M_<Vec3<float>> run;
  for (int j = 0; j < map.coord.value.count;) {
    const int owner = map.patchOwner.value.data[j];
    int end = j + 1;
    while (end < map.coord.value.count && map.patchOwner.value.data[end] == owner) ++end;
    run.resize(end - j);
    for (int k = j; k < end; ++k) run.data[k - j] = points.data[map.firstVertex + k];
    surfacePatch(map, owner).evaluateUVList(run, 0);
    for (int k = j; k < end; ++k) points.data[map.firstVertex + k] = run.data[k - j];
    j = end;
  }
  addOwnUser(*target);
}

int Polymap::resolveCoordIndex(int i) {
  if (i < 0 || i >= coordIndex.value.count) throw coordIndex.refusing(i);
  const int entry = coordIndex.value.data[i];
  if (entry < 0) throw coordIndex.refusing(i);
  const int points = coord.value.count;
  if (entry < points) return entry;
  if (entry - points >= rc.value.count) throw rc.refusing(entry - points);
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
