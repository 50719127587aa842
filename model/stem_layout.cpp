#include "model/stem_layout.h"

#include <algorithm>

#include "model/art.h"
#include "model/stem.h"

namespace {

[[noreturn]] void throwTooLarge(const Stem& stem, long long vertices) {
  const long long shown = std::min<long long>(vertices, 2000000000);
  throw ModelError{String("Stem ") + stem.name + ": its poly map would have " + String(int(shown)) +
                   " vertices, more than " + String(kMaxStemLayoutVertices)};
}

void appendTriangle(Art& part, int a, int b, int c) {
  S_Triangle triangle;
  triangle.corners[0] = {&part, a, 0};
  triangle.corners[1] = {&part, b, 0};
  triangle.corners[2] = {&part, c, 0};
  part.triangles.append(triangle);
}

}  // namespace

void subdivideSegmentDistances(M_<float>& boundaries, const M_<int>& bands, const M_<float>& distances) {
  boundaries.resize(0);
  if (bands.count == 0) return;
  long long total = 1;
  for (int k = 0; k < distances.count; ++k) total += bands.data[std::min(k, bands.count - 1)];
  if (total > kMaxStemLayoutVertices)
    throw ModelError{String("a poly map of ") + String(int(std::min<long long>(total, 2000000000))) +
                     " rows is beyond the vertex limit"};
  float start = 0;
  for (int k = 0; k < distances.count; ++k) {
    const int n = bands.data[std::min(k, bands.count - 1)];
    const float distance = distances.data[k];
    boundaries.append(start);
    for (int j = 1; j < n; ++j)
      boundaries.append(start + static_cast<float>(j) * (distance / static_cast<float>(n)));
    start += distance;
  }
  boundaries.append(start);
}

void offsetPointsXY(M_<Vec3<float>>& points, int first, float dx, float dy) {
  if (dx == 0 && dy == 0) return;
  for (int i = std::max(first, 0); i < points.count; ++i) {
    points.data[i].x += dx;
    points.data[i].y += dy;
  }
}

void layOutStemGrid(Stem& s, Art& part) {
  const int staves = s.staves.at(0);
  const float width = s.xDistance.at(0);
  if (staves < 0) throw &s.staves;
  if (staves == 0) return;
  M_<float> rows;
  subdivideSegmentDistances(rows, s.bands.value, s.yDistance.value);
  const int columns = staves + 1;
  const bool beginPole = s.beginSP.value, endPole = s.endSP.value;
  const int fullRows = rows.count - int(beginPole) - int(endPole);
  if (rows.count == 0 || fullRows < 0) return;
  const long long vertices = static_cast<long long>(fullRows) * columns + int(beginPole) + int(endPole);
  if (vertices > kMaxStemLayoutVertices) throwTooLarge(s, vertices);

  M_<Vec3<float>>& coord = part.coord.value;
  const int first = coord.count;
  const float h = s.xCentred.value ? width / 2 : 0.0f;
  if (beginPole) coord.append({0, rows.data[0], 0});
  for (int r = int(beginPole); r < rows.count - int(endPole); ++r)
    for (int c = 0; c < columns; ++c)
      coord.append({static_cast<float>(c) * width / static_cast<float>(columns - 1) - h, rows.data[r], 0});
  if (endPole) coord.append({0, rows.data[rows.count - 1], 0});

  const int firstRow = first + int(beginPole);
  if (beginPole && fullRows > 0)
    for (int l = 1; l <= columns - 1; ++l) appendTriangle(part, first, first + l + 1, first + l);
  for (int r = 0; r + 1 < fullRows; ++r)
    for (int c = 0; c + 1 < columns; ++c) {
      const int a = firstRow + r * columns + c, b = a + 1, a2 = a + columns, b2 = a2 + 1;
      appendTriangle(part, b, a2, a);
      appendTriangle(part, b, b2, a2);
    }
  if (endPole && fullRows > 0) {
    const int pole = coord.count - 1;
    const int lastRow = firstRow + (fullRows - 1) * columns;
    for (int t = lastRow; t < lastRow + columns - 1; ++t) appendTriangle(part, pole, t, t + 1);
  }
  offsetPointsXY(coord, first, s.slide.value.x, s.slide.value.y);
}

void layOutStoredPolyMap(Stem& stem, Art& part) {
  if (stem.coord.value.count + stem.rc.value.count > kMaxStemLayoutVertices)
    throwTooLarge(stem, static_cast<long long>(stem.coord.value.count) + stem.rc.value.count);
  M_<Vec3<float>>& coord = part.coord.value;
  const int first = coord.count;
  for (const Vec2<float>& p : stem.coord.value) coord.append({p.x, p.y, 0});
  const auto vertex = [&](int i) {
    const int resolved = stem.resolveCoordIndex(i);
    if (resolved < 0 || resolved >= stem.coord.value.count)
      throw ModelError{String("Stem ") + stem.name + ": coordIndex entry " + String(i) + " names point " +
                       String(resolved) + " outside its " + String(stem.coord.value.count) + " points"};
    return first + resolved;
  };
  for (int i = 0; i + 2 < stem.coordIndex.value.count; i += 3)
    appendTriangle(part, vertex(i), vertex(i + 1), vertex(i + 2));
  offsetPointsXY(coord, first, stem.slide.value.x, stem.slide.value.y);
}
