// A Stem's stored poly map shown flat in a part through the part's effect: the stored points as
// (x, y, 0), their triangles, and for a coloured part the stored colours as the corners' entries.

#include "model/art.h"
#include "model/color_effect.h"
#include "model/effect.h"
#include "model/stem.h"
#include "model/stem_layout.h"

namespace {

// One copy of the stored lists at the end of the part and of the colours; the first new entry.
int appendColouredCopy(Stem& lists, Art& part, M_<Color3f>& colours, bool mirrored) {
  const int firstEntry = colours.count;
  const int firstVertex = part.coord.value.count;
  colours.appendArray(lists.color.value);
  appendFlatPoints(lists, part.coord.value, mirrored);
  appendPartTrianglesRemapped(lists, part, firstVertex, firstEntry, colours.count);
  return firstEntry;
}

}  // namespace

int Effect::appendFlatPolyMapWithMirror(Stem& stem, Art& part) {
  layOutStoredPolyMap(stem, part);
  return 0;
}

int Effect::appendFlatPolyMap(Stem& stem, Art& part) {
  layOutStoredPolyMap(stem, part);
  return 0;
}

int ColorEffect::appendFlatPolyMap(Stem& stem, Art& part) {
  const int first = part.coord.value.count;
  const int result = appendColouredCopy(storedPolyMapLists(stem), part, color.value, false);
  offsetPointsXY(part.coord.value, first, stem.slide.value.x, stem.slide.value.y);
  return result;
}

// A mirrored Stem without a partner also gets its mirror image, facing the other way.
int ColorEffect::appendFlatPolyMapWithMirror(Stem& stem, Art& part) {
  Stem& lists = storedPolyMapLists(stem);
  const int first = part.coord.value.count;
  const int result = appendColouredCopy(lists, part, color.value, false);
  if (stem.mirror.value && !stem.mirrorStem) {
    const int firstMirrored = part.triangles.count;
    appendColouredCopy(lists, part, color.value, true);
    part.flipTrianglesFrom(firstMirrored);
  }
  offsetPointsXY(part.coord.value, first, stem.slide.value.x, stem.slide.value.y);
  return result;
}
