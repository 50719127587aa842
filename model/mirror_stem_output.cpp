// The mirror image of a Stem grid's new output: the vertices mirrored about x = 0.5, their entries
// copied (texture coordinates unchanged), and the triangles copied onto them facing the other way.

#include <utility>

#include "model/art.h"
#include "model/color_effect.h"
#include "model/texture_effect.h"

namespace {

// Everything from the given firsts to the ends of the lists is copied, made last first.
template <class Entry>
void appendMirroredOutput(Art& part, M_<Entry>& entries, int firstVertex, int firstEntry, int firstTriangle) {
  M_<Vec3<float>>& coord = part.coord.value;
  const int vertices = coord.count - firstVertex, added = entries.count - firstEntry;
  const int triangles = part.triangles.count - firstTriangle;
  coord.grow(vertices);
  for (int j = vertices - 1; j >= 0; --j) {
    const Vec3<float> p = coord.data[firstVertex + j];
    coord.data[firstVertex + vertices + j] = {0.5f - (p.x - 0.5f), p.y, p.z};
  }
  entries.grow(added);
  for (int j = added - 1; j >= 0; --j) entries.data[firstEntry + added + j] = entries.data[firstEntry + j];
  part.triangles.grow(triangles);
  for (int j = triangles - 1; j >= 0; --j) {
    S_Triangle copy = part.triangles.data[firstTriangle + j];
    for (S_Corner& corner : copy.corners) {
      corner.vertex += vertices;
      corner.effectIndex += added;
    }
    std::swap(copy.corners[1].vertex, copy.corners[2].vertex);
    std::swap(copy.corners[1].effectIndex, copy.corners[2].effectIndex);
    part.triangles.data[firstTriangle + triangles + j] = copy;
  }
}

}  // namespace

void ColorEffect::mirrorStemOutput(Art& part, int firstVertex, int firstEntry, int firstTriangle) {
  appendMirroredOutput(part, color.value, firstVertex, firstEntry, firstTriangle);
}

void TextureEffect::mirrorStemOutput(Art& part, int firstVertex, int firstEntry, int firstTriangle) {
  appendMirroredOutput(part, texCoord.value, firstVertex, firstEntry, firstTriangle);
}
