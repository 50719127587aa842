/*
 * Appends a Stem's flat layout to an Art, either as a grid computed from stave and band counts or
 * from the point and index lists stored in the Stem. For a grid, buildStemGrid chooses by effect
 * and lathe, the row heights are worked out first, appendStemGrid then adds vertices and
 * triangles, and colour or texture entries, offsets, painting or projection follow. New data goes
 * behind what the part already holds, so the steps share start indices taken before the append and
 * work from there on. Where corners name entries, the vertices and entries added must match one to
 * one, because a single offset converts one index into the other.
 */
#include "model/stem_layout.h"

#include <algorithm>

#include "model/art.h"
#include "model/color_effect.h"
#include "model/stem.h"
#include "model/stem_painter.h"
#include "model/texture_effect.h"
#include "model/texture_mapper.h"
#include "nodes/deformers.h"

namespace {

[[noreturn]] void throwTooLarge(const Stem& stem, long long vertices) {
  // The count is capped before the cast, since a layout far over the limit may not fit in an int.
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

// Boundaries within a segment are measured from that segment's start, not from the previous
// boundary. Bands {2, 1} over distances {4, 3} give 0, 2, 4, 7. A band count of 0 still yields the
// segment's start, so it gives the same rows as 1.
void subdivideSegmentDistances(M_<float>& boundaries, const M_<int>& bands, const M_<float>& distances) {
  // Emptied before the length test, so lists that disagree leave no rows, which appendStemGrid
  // takes as nothing to lay.
  boundaries.resize(0);
  if (bands.count != distances.count) return;
  // Starts at 1 for the closing boundary, and is summed in 64 bits so that large counts cannot
  // wrap round before the limit test.
  long long total = 1;
  for (int n : bands) {
    if (n < 0) throw ModelError{String("a band count of ") + String(n) + " is below zero"};
    total += n;
  }
  if (total > kMaxStemLayoutVertices)
    throw ModelError{String("a poly map of ") + String(int(std::min<long long>(total, 2000000000))) +
                     " rows is beyond the vertex limit"};
  float start = 0;
  for (int k = 0; k < distances.count; ++k) {
    const int n = bands.data[k];
    const float distance = distances.data[k];
    boundaries.append(start);
    for (int j = 1; j < n; ++j)
      boundaries.append(start + static_cast<float>(j) * (distance / static_cast<float>(n)));
    start += distance;
  }
  boundaries.append(start);
}

ALathe* leadingLathe(Stem& stem) {
  // Told apart by its type id: the class's type information lies with its effect, above the model.
  Node* node = stem.surface.value.get();
  // The static_cast below relies on this test; a surface of another type, or none, means no lathe.
  if (!node || node->typeId() != SurfaceGenerator::classTypeId) return nullptr;
  auto* surface = static_cast<SurfaceGenerator*>(node);
  // Only the first generator counts: a lathe further down the list is not followed.
  if (surface->generator.value.count == 0) return nullptr;
  return dynamic_cast<ALathe*>(surface->generator.value.data[0].get());
}

ALathe* gridLathe(Stem& stem) {
  return stem.sync.value ? leadingLathe(stem) : nullptr;
}

void plainGridRows(Stem& stem, M_<float>& rows) {
  subdivideSegmentDistances(rows, stem.bands.value, stem.yDistance.value);
}

// The heights are rebuilt after bandDistances because that call replaces the distances they rest
// on. This has to be finished before offsetGrid reads the first height.
void latheGridRows(Stem& stem, ALathe& lathe, M_<float>& rows) {
  lathe.bandDistances(stem.bands.value, rows, stem.yDistance.value);
  stem.rebuildHeights();
}

void stemRowHeights(Stem& stem, M_<float>& rows) {
  if (ALathe* lathe = gridLathe(stem))
    latheGridRows(stem, *lathe, rows);
  else
    plainGridRows(stem, rows);
}

StemPainter* asStemPainter(Node* node) {
  return dynamic_cast<StemPainter*>(node);
}

void offsetPointsXY(M_<Vec3<float>>& points, int first, float dx, float dy) {
  if (dx == 0 && dy == 0) return;
  // A negative first is taken as 0, and one past the end moves nothing.
  for (int i = std::max(first, 0); i < points.count; ++i) {
    points.data[i].x += dx;
    points.data[i].y += dy;
  }
}

namespace {

// The grid's geometry: columns per full row, rows and poles.
struct GridShape {
  int columns = 0;
  bool wrapped = false;
  bool beginPole = false;
  bool endPole = false;
  // Rows that are not collapsed into a pole: 5 rows with both poles leave 3.
  int fullRows = 0;
};

void appendCornerTriangle(Art& part, int a, int b, int c, int entryOffset) {
  // The marker is tested before any addition, as adding it to a vertex index would give a
  // meaningless negative entry.
  if (entryOffset == kNoEntries) {
    appendTriangle(part, a, b, c);
    return;
  }
  S_Triangle triangle;
  triangle.corners[0] = {&part, a, a + entryOffset};
  triangle.corners[1] = {&part, b, b + entryOffset};
  triangle.corners[2] = {&part, c, c + entryOffset};
  part.triangles.append(triangle);
}

// The fans and quads of the grid whose first vertex is first; the wrapped grid closes every fan and
// row of quads from the last column back to the first.
void appendGridTriangles(Art& part, const GridShape& g, int first, int entryOffset) {
  const auto add = [&](int a, int b, int c) { appendCornerTriangle(part, a, b, c, entryOffset); };
  const int columns = g.columns;
  // With a single column the closing triangles would join that column to itself, so they are left
  // out.
  const bool closes = g.wrapped && columns >= 2;
  const int firstRow = first + int(g.beginPole);
  if (g.beginPole && g.fullRows > 0) {
    // The fan runs backwards along the row to keep the winding of the quads. With first 0 and 3
    // columns it gives (0, 2, 1) and (0, 3, 2), and the closing triangle is (0, 1, 3).
    for (int l = 1; l <= columns - 1; ++l) add(first, first + l + 1, first + l);
    if (closes) add(first, first + 1, first + columns);
  }
  for (int r = 0; r + 1 < g.fullRows; ++r) {
    const int row = firstRow + r * columns;
    for (int c = 0; c + 1 < columns; ++c) {
      // a and b lie on this row, a2 and b2 above them on the next. With 3 columns and row 0, the
      // first cell has corners 0, 1, 3, 4 and gives (1, 3, 0) and (1, 4, 3).
      const int a = row + c, b = a + 1, a2 = a + columns, b2 = a2 + 1;
      add(b, a2, a);
      add(b, b2, a2);
    }
    if (closes) {
      // The seam cell runs from the last column back to column 0: with 3 columns and row 0, a is
      // 2, b is 0, a2 is 5 and b2 is 3.
      const int a = row + columns - 1, b = row, a2 = a + columns, b2 = b + columns;
      add(b, a2, a);
      add(b, b2, a2);
    }
  }
  if (g.endPole && g.fullRows > 0) {
    // The end pole is the vertex straight after the last full row. Its fan runs forwards along
    // that row, the reverse of the begin pole's, because the pole now lies on the other side.
    const int pole = firstRow + g.fullRows * columns;
    const int lastRow = firstRow + (g.fullRows - 1) * columns;
    for (int t = lastRow; t < lastRow + columns - 1; ++t) add(pole, t, t + 1);
    if (closes) add(pole, lastRow + columns - 1, lastRow);
  }
}

float sumOf(const M_<float>& values) {
  float sum = 0;
  for (float value : values) sum += value;
  return sum;
}

// slide, and for the grids that carry it the first height too.
void offsetGrid(Stem& s, M_<Vec3<float>>& points, int first, bool withHeight) {
  // An empty height list counts as a first height of 0 instead of being indexed.
  const float base = withHeight && s.height.value.count > 0 ? s.height.value[0u] : 0.0f;
  offsetPointsXY(points, first, s.slide.value.x, s.slide.value.y + base);
}

template <class Entry>
void appendCopies(M_<Entry>& entries, int count, const Entry& value) {
  for (int i = 0; i < count; ++i) entries.append(value);
}

// An index without a mapper gives null, so a Stem with fewer mappers than parts simply leaves the
// others unpainted and unprojected.
Node* mapperFor(Stem& s, int d) {
  return d >= 0 && d < s.textureMapper.value.count ? s.textureMapper.value[unsigned(d)].get() : nullptr;
}

// The grid without entries on the given rows, moved by slide.
void layOutGrid(Stem& s, Art& part, const M_<float>& rows) {
  const int first = part.coord.value.count;
  appendStemGrid(s, part, rows, kNoEntries);
  offsetPointsXY(part.coord.value, first, s.slide.value.x, s.slide.value.y);
}

// The grid of a ColorEffect: a white entry per new vertex, moved by slide and the first height; the
// plain grid then adds its mirror image for a Stem mirrored alone and lets its ColorSweep paint it
// (a grid following a lathe does neither).
void layColourGrid(ColorEffect& effect, Stem& s, int d, Art& part, const M_<float>& rows, bool plain) {
  M_<Color3f>& entries = effect.color.value;
  const int f = entries.count;
  part.firstEntry = f;
  M_<Vec3<float>>& coord = part.coord.value;
  const int first = coord.count, firstTriangle = part.triangles.count;
  // The offset turns a vertex index into its entry index: with 100 vertices and 40 entries
  // beforehand it is -60, so new vertex 100 names entry 40.
  appendStemGrid(s, part, rows, f - first);
  appendCopies(entries, coord.count - first, Color3f{1, 1, 1});
  part.entryEnd = entries.count;
  offsetGrid(s, coord, first, true);
  if (!plain) return;
  // Mirroring comes before painting, so that vertices it adds also lie in the range from first to
  // the end that the painter is given.
  if (s.mirror.value && !s.mirrorStem) effect.mirrorStemOutput(part, first, f, firstTriangle);
  paintStemGrid(s, d, part, first, f);
}

// The grid of a TextureEffect. With a TextureMapper for the part: entries parallel to the new
// vertices, then the mapper's projection; without one: (0, 0) entries the corners do not name. The
// plain grid is moved by slide and the first height, a grid following a lathe by slide alone.
void layTextureGrid(TextureEffect& effect, Stem& s, int d, Art& part, const M_<float>& rows, bool plain) {
  M_<Vec2<float>>& entries = effect.texCoord.value;
  const int f = entries.count;
  part.firstEntry = f;
  M_<Vec3<float>>& coord = part.coord.value;
  const int first = coord.count;
  const GridStart start{first, part.triangles.count, f};
  // A node of another type at this index, such as a painter, counts as having no mapper.
  if (!dynamic_cast<TextureMapper*>(mapperFor(s, d))) {
    appendStemGrid(s, part, rows, kNoEntries);
    appendCopies(entries, coord.count - first, Vec2<float>{0, 0});
    offsetGrid(s, coord, first, plain);
    return;
  }
  appendStemGrid(s, part, rows, f - first);
  // The points must be in their final place before projectStemGrid reads them, and their entries
  // must exist before it writes them.
  offsetGrid(s, coord, first, plain);
  appendCopies(entries, coord.count - first, Vec2<float>{0, 0});
  part.entryEnd = entries.count;
  projectStemGrid(s, d, part, start, plain);
}

}  // namespace

void appendStemGrid(Stem& s, Art& part, const M_<float>& rows, int entryOffset) {
  const int staves = s.staves.at(0);
  const float width = s.xDistance.at(0);
  if (staves < 0)
    throw ModelError{String("Stem ") + s.name + ": a stave count of " + String(staves) + " is below zero"};
  GridShape g;
  g.wrapped = s.uWrap.value;
  g.columns = g.wrapped ? staves : staves + 1;
  g.beginPole = s.beginSP.value;
  g.endPole = s.endSP.value;
  // Can fall below zero: one row with both poles gives -1, and nothing is laid. Two rows with both
  // poles give 0, which leaves two points and no triangles.
  g.fullRows = rows.count - int(g.beginPole) - int(g.endPole);
  if (staves == 0 || rows.count == 0 || g.fullRows < 0) return;
  const long long vertices =
      static_cast<long long>(g.fullRows) * g.columns + int(g.beginPole) + int(g.endPole);
  // Tested before the first append, so a layout that is refused leaves the part as it was.
  if (vertices > kMaxStemLayoutVertices) throwTooLarge(s, vertices);

  M_<Vec3<float>>& coord = part.coord.value;
  const int first = coord.count;
  const float h = s.xCentred.value ? width / 2 : 0.0f;
  // Both forms space columns by width / staves. Width 8 and 4 staves put a plain row at 0, 2, 4,
  // 6, 8, and a wrapped one at 0, 2, 4, 6, whose seam spans the last step. Centring subtracts 4
  // from each.
  const float spacing = width / static_cast<float>(g.wrapped ? g.columns : std::max(g.columns - 1, 1));
  if (g.beginPole) coord.append({0, rows.data[0], 0});
  for (int r = int(g.beginPole); r < rows.count - int(g.endPole); ++r)
    for (int c = 0; c < g.columns; ++c) coord.append({static_cast<float>(c) * spacing - h, rows.data[r], 0});
  if (g.endPole) coord.append({0, rows.data[rows.count - 1], 0});
  appendGridTriangles(part, g, first, entryOffset);
}

void layOutStemGrid(Stem& s, Art& part) {
  M_<float> rows;
  stemRowHeights(s, rows);
  layOutGrid(s, part, rows);
}

void paintStemGrid(Stem& s, int d, Art& part, int first, int firstColour) {
  if (StemPainter* painter = asStemPainter(mapperFor(s, d)))
    painter->paintGridPoints(part, part.coord.value, first, firstColour);
}

void projectStemGrid(Stem& s, int d, Art& part, const GridStart& start, bool mirrors) {
  auto* mapper = dynamic_cast<TextureMapper*>(mapperFor(s, d));
  auto* texture = dynamic_cast<TextureEffect*>(part.effectiveEffect);
  if (!mapper || !texture) return;
  // Overwrites the mapper's own size, and its position if the Stem is centred: width 2 and
  // distances {1, 3} give size (2, 4) and position (-1, 0, 0). Behind a lathe, yDistance already
  // holds the lathe's segment lengths.
  if (mapper->autoSize3d.value) {
    const float width = s.xDistance.at(0);
    mapper->size3d.value = {width, sumOf(s.yDistance.value)};
    if (s.xCentred.value) mapper->position3d.value = {-0.5f * width, 0, 0};
  }
  if (!mirrors || !s.mirror.value || s.mirrorStem) {
    mapper->projectVerticesFlat(part.coord.value, start.vertex, texture->texCoord.value,
                                start.entry - start.vertex);
    return;
  }
  // The copy's corners name entries of their own, in corner order: the projection goes by corner.
  // The part's slice of the entries takes in the copy's.
  s.appendMirroredSelfCopy(part, s.xCentred.value);
  part.entryEnd = texture->texCoord.value.count;
  // Corners are counted three to a triangle, so starting at triangle 20 means corner 60.
  mapper->projectFlat(part.triangles, start.triangle * 3, texture->texCoord.value);
}

// Without an effect, layOutStemGrid looks for the lathe again through stemRowHeights, so both
// routes follow the same one.
void buildStemGrid(Stem& s, int d, Art& part) {
  Effect* effect = part.effectiveEffect;
  ALathe* lathe = gridLathe(s);
  if (!effect)
    layOutStemGrid(s, part);
  else if (lathe)
    effect->buildLatheGrid(s, *lathe, d, part);
  else
    effect->buildGrid(s, d, part);
}

void Effect::buildGrid(Stem& s, int, Art& part) {
  M_<float> rows;
  plainGridRows(s, rows);
  layOutGrid(s, part, rows);
}

void Effect::buildLatheGrid(Stem& s, ALathe& lathe, int, Art& part) {
  M_<float> rows;
  latheGridRows(s, lathe, rows);
  layOutGrid(s, part, rows);
}

void ColorEffect::buildGrid(Stem& s, int d, Art& part) {
  M_<float> rows;
  plainGridRows(s, rows);
  layColourGrid(*this, s, d, part, rows, true);
}

void ColorEffect::buildLatheGrid(Stem& s, ALathe& lathe, int d, Art& part) {
  M_<float> rows;
  latheGridRows(s, lathe, rows);
  // The false keeps a grid that follows a lathe from being mirrored or painted.
  layColourGrid(*this, s, d, part, rows, false);
}

void TextureEffect::buildGrid(Stem& s, int d, Art& part) {
  M_<float> rows;
  plainGridRows(s, rows);
  layTextureGrid(*this, s, d, part, rows, true);
}

void TextureEffect::buildLatheGrid(Stem& s, ALathe& lathe, int d, Art& part) {
  M_<float> rows;
  latheGridRows(s, lathe, rows);
  layTextureGrid(*this, s, d, part, rows, false);
}

Stem& storedPolyMapLists(Stem& stem) {
  // Only the points decide: a Stem without any takes all its lists from the partner, its own
  // indices included. Without a partner it falls back on its own empty list.
  return stem.coord.value.count == 0 && stem.mirrorStem ? *stem.mirrorStem : stem;
}

void appendFlatPoints(Stem& lists, M_<Vec3<float>>& coord, bool mirrored) {
  if (lists.coord.value.count + lists.rc.value.count > kMaxStemLayoutVertices)
    throwTooLarge(lists, static_cast<long long>(lists.coord.value.count) + lists.rc.value.count);
  // The mirrored x is 1 - x, so 0.2 becomes 0.8.
  for (const Vec2<float>& p : lists.coord.value) coord.append({mirrored ? 0.5f - (p.x - 0.5f) : p.x, p.y, 0});
}

void appendPartTrianglesRemapped(Stem& lists, Art& part, int firstVertex, int entryBase, int entryLimit) {
  const auto corner = [&](int i) {
    const int resolved = lists.resolveCoordIndex(i);
    if (resolved < 0 || resolved >= lists.coord.value.count)
      throw ModelError{String("Stem ") + lists.name + ": coordIndex entry " + String(i) + " names point " +
                       String(resolved) + " outside its " + String(lists.coord.value.count) + " points"};
    if (entryBase == kNoEntries) return S_Corner{&part, firstVertex + resolved, 0};
    // The entry uses the raw index and the vertex the resolved one, so corners sharing a point can
    // keep different colours. Raw index 7 resolving to point 2, with firstVertex 5 and entryBase
    // 10, names vertex 7 and entry 17.
    const int entry = entryBase + lists.coordIndex.value[unsigned(i)];
    if (entry >= entryLimit)
      throw ModelError{String("Stem ") + lists.name + ": coordIndex entry " + String(i) +
                       " has no colour among its " + String(lists.color.value.count)};
    return S_Corner{&part, firstVertex + resolved, entry};
  };
  // One or two indices left over at the end are ignored: 8 indices make 2 triangles.
  for (int i = 0; i + 2 < lists.coordIndex.value.count; i += 3) {
    S_Triangle triangle;
    for (int k = 0; k < 3; ++k) triangle.corners[k] = corner(i + k);
    part.triangles.append(triangle);
  }
}

void layOutStoredPolyMap(Stem& stem, Art& part) {
  Stem& lists = storedPolyMapLists(stem);
  const int first = part.coord.value.count;
  appendFlatPoints(lists, part.coord.value, false);
  appendPartTrianglesRemapped(lists, part, first, kNoEntries, 0);
  // The slide is the Stem's own, even when the points came from its partner.
  offsetPointsXY(part.coord.value, first, stem.slide.value.x, stem.slide.value.y);
}

void buildStoredPolyMap(Stem& stem, Art& part) {
  if (part.effectiveEffect)
    part.effectiveEffect->appendFlatPolyMapWithMirror(stem, part);
  else
    layOutStoredPolyMap(stem, part);
}
