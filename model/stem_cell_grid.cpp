// The cell grid of a Stem: nx by ny cells, each with its own strip counts on its four edges and in
// its interior, neighbouring cells sharing the vertices of their common edge. Each cell is meshed
// on its own: the quads of its interior grid, split along the shorter diagonal, and a ring of
// triangles stitching the interior grid's border to the cell's border, side by side; a cell without
// an interior grid is stitched from its lower-left to its upper-right corner.

#include <algorithm>
#include <vector>

#include "model/art.h"
#include "model/color_effect.h"
#include "model/stem.h"
#include "model/stem_layout.h"
#include "model/texture_effect.h"

namespace {

// A vertex of a cell's mesh: its index in the part and its place in the cell's own frame (a wrapped
// grid's last column reaches its right boundary here, although its vertices are the first column's).
struct CellPoint {
  int id;
  Vec2<float> at;
};

// The squared distance in x and y: it orders lengths as the distance does, without a root. The
// products of floats are exact in double.
double squaredDistanceXY(const CellPoint& a, const CellPoint& b) {
  const double dx = double(a.at.x) - b.at.x, dy = double(a.at.y) - b.at.y;
  return dx * dx + dy * dy;
}

// Whether the three points lie on one line (or the triangle turns clockwise).
bool isFlat(const CellPoint& a, const CellPoint& b, const CellPoint& c) {
  return (b.at.x - a.at.x) * (c.at.y - a.at.y) - (b.at.y - a.at.y) * (c.at.x - a.at.x) <= 0;
}

// The strip rule between two runs: advance the first run (triangle a a' b) when a' is no farther
// from b than a is from b', else the second (a b' b); a choice that would lay a flat triangle, as
// where a run's point stands in line with the other run's points, takes the other step.
bool advancesFirst(const CellPoint& a, const CellPoint& a2, const CellPoint& b, const CellPoint& b2,
                   bool firstLeft, bool secondLeft) {
  if (!secondLeft) return true;
  if (!firstLeft) return false;
  const bool nearer = squaredDistanceXY(a2, b) <= squaredDistanceXY(a, b2);
  if (nearer && isFlat(a, a2, b) && !isFlat(a, b2, b)) return false;
  if (!nearer && isFlat(a, b2, b) && !isFlat(a, a2, b)) return true;
  return nearer;
}

class CellGrid {
 public:
  CellGrid(Stem& s, Art& part, int entryOffset)
      : s_(s),
        part_(part),
        entryOffset_(entryOffset),
        nx_(cellCount(s.cells.value.x)),
        ny_(cellCount(s.cells.value.y)),
        uWrap_(s.uWrap.value),
        vWrap_(s.vWrap.value) {}

  void build() {
    checkCounts();
    number();
    for (int t = 0; t < ny_; ++t)
      for (int c = 0; c < nx_; ++c) meshCell(c, t);
  }

 private:
  static int cellCount(float value) { return value >= 1 ? static_cast<int>(std::min(value, 1024.0f)) : 0; }

  void checkCounts() {
    const long long staves = static_cast<long long>(nx_) * (2 * ny_ + 1);
    const long long bands = static_cast<long long>(ny_) * (2 * nx_ + 1);
    if (nx_ < 1 || ny_ < 1 || s_.staves.value.count != staves || s_.bands.value.count != bands)
      throw ModelError{String("Stem ") + s_.name + ": " + String(nx_) + " x " + String(ny_) + " cells need " +
                       String(int(std::min(staves, 1LL << 30))) + " staves and " +
                       String(int(std::min(bands, 1LL << 30))) + " bands, not " +
                       String(s_.staves.value.count) + " and " + String(s_.bands.value.count)};
    for (int i = 0; i < s_.staves.value.count; ++i)
      if (s_.staves.value.data[i] < 0) throw s_.staves.refusing(i);
    for (int i = 0; i < s_.bands.value.count; ++i)
      if (s_.bands.value.data[i] < 0) throw s_.bands.refusing(i);
    s_.xDistance.at(nx_);
    s_.yDistance.at(ny_);
    long long vertices = static_cast<long long>(nx_ + 1) * (ny_ + 1);
    for (int n : s_.staves.value) vertices += std::max(n - 1, 0);
    for (int n : s_.bands.value) vertices += std::max(n - 1, 0);
    for (int t = 0; t < ny_; ++t)
      for (int c = 0; c < nx_; ++c)
        vertices += static_cast<long long>(std::max(interiorColumns(c, t) - 1, 0)) *
                    std::max(interiorRows(c, t) - 1, 0);
    if (vertices > kMaxStemLayoutVertices)
      throw ModelError{String("Stem ") + s_.name + ": its cell grid is beyond the vertex limit"};
  }

  // Strip counts: the horizontal edge of column c at row boundary r, the vertical edge of row t at
  // column boundary k, and the cell interiors.
  int horizontalCount(int c, int r) { return s_.staves.value[unsigned(2 * nx_ * row(r) + c)]; }
  int verticalCount(int k, int t) { return s_.bands.value[unsigned(2 * ny_ * column(k) + t)]; }
  int interiorColumns(int c, int t) { return s_.staves.value[unsigned(2 * nx_ * t + nx_ + c)]; }
  int interiorRows(int c, int t) { return s_.bands.value[unsigned(2 * ny_ * c + ny_ + t)]; }

  float x(int k) { return s_.xDistance.value[unsigned(k)]; }
  float y(int r) { return s_.yDistance.value[unsigned(r)]; }

  // Wrapped boundaries are the first ones.
  int column(int k) const { return uWrap_ && k == nx_ ? 0 : k; }
  int row(int r) const { return vWrap_ && r == ny_ ? 0 : r; }

  int& corner(int k, int r) { return corners_[unsigned(row(r) * (nx_ + 1) + column(k))]; }
  int& horizontalStart(int c, int r) { return horizontal_[unsigned(row(r) * nx_ + c)]; }
  int& verticalStart(int k, int t) { return vertical_[unsigned(t * (nx_ + 1) + column(k))]; }
  int& interiorStart(int c, int t) { return interior_[unsigned(t * nx_ + c)]; }

  int add(float px, float py) {
    part_.coord.value.append({px, py, 0});
    return part_.coord.value.count - 1;
  }

  // Row r's boundary: each cell's left corner and the inner points of its edge, then the right
  // corner unless the grid wraps in u.
  void numberBoundary(int r) {
    for (int c = 0; c < nx_; ++c) {
      corner(c, r) = add(x(c), y(r));
      const int n = horizontalCount(c, r);
      horizontalStart(c, r) = part_.coord.value.count;
      for (int k = 1; k < n; ++k) add(x(c) + (x(c + 1) - x(c)) * float(k) / float(n), y(r));
    }
    if (!uWrap_) corner(nx_, r) = add(x(nx_), y(r));
  }

  void numberInside(int t) {
    for (int k = 0; k <= nx_; ++k) {
      if (k == nx_ && uWrap_) break;
      const int m = verticalCount(k, t);
      verticalStart(k, t) = part_.coord.value.count;
      for (int j = 1; j < m; ++j) add(x(k), y(t) + (y(t + 1) - y(t)) * float(j) / float(m));
      if (k == nx_) break;
      const int w = interiorColumns(k, t), h = interiorRows(k, t);
      interiorStart(k, t) = part_.coord.value.count;
      for (int j = 1; j < h; ++j)
        for (int i = 1; i < w; ++i)
          add(x(k) + (x(k + 1) - x(k)) * float(i) / float(w), y(t) + (y(t + 1) - y(t)) * float(j) / float(h));
    }
  }

  void number() {
    corners_.assign(unsigned((nx_ + 1) * (ny_ + 1)), -1);
    horizontal_.assign(unsigned(nx_ * (ny_ + 1)), -1);
    vertical_.assign(unsigned((nx_ + 1) * ny_), -1);
    interior_.assign(unsigned(nx_ * ny_), -1);
    for (int t = 0; t < ny_; ++t) {
      numberBoundary(t);
      numberInside(t);
    }
    if (!vWrap_) numberBoundary(ny_);
  }

  void triangle(const CellPoint& a, const CellPoint& b, const CellPoint& c) {
    S_Triangle made;
    const int ids[3] = {a.id, b.id, c.id};
    for (int k = 0; k < 3; ++k)
      made.corners[k] = {&part_, ids[k], entryOffset_ == kNoEntries ? 0 : ids[k] + entryOffset_};
    part_.triangles.append(made);
  }

  // A ring walked counter-clockwise from its lower-left corner, and where its lower-right,
  // upper-right and upper-left corners stand in it.
  struct Border {
    std::vector<CellPoint> ring;
    int lowerRight = 0;
    int upperRight = 0;
    int upperLeft = 0;
    // The side (0 bottom, 1 right, 2 top, 3 left) of the step from ring point k to the next one.
    int sideOfStep(int k) const { return (k >= lowerRight) + (k >= upperRight) + (k >= upperLeft); }
  };
  Border border(int c, int t) {
    Border made;
    std::vector<CellPoint>& ring = made.ring;
    const float x0 = x(c), x1 = x(c + 1), y0 = y(t), y1 = y(t + 1);
    const auto along = [&](int start, int n, Vec2<float> from, Vec2<float> to, bool backwards) {
      for (int step = 1; step < n; ++step) {
        const int k = backwards ? n - step : step;
        const float f = float(k) / float(n);
        ring.push_back({start + k - 1, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}});
      }
    };
    ring.push_back({corner(c, t), {x0, y0}});
    along(horizontalStart(c, t), horizontalCount(c, t), {x0, y0}, {x1, y0}, false);
    made.lowerRight = int(ring.size());
    ring.push_back({corner(c + 1, t), {x1, y0}});
    along(verticalStart(c + 1, t), verticalCount(c + 1, t), {x1, y0}, {x1, y1}, false);
    made.upperRight = int(ring.size());
    ring.push_back({corner(c + 1, t + 1), {x1, y1}});
    along(horizontalStart(c, t + 1), horizontalCount(c, t + 1), {x0, y1}, {x1, y1}, true);
    made.upperLeft = int(ring.size());
    ring.push_back({corner(c, t + 1), {x0, y1}});
    along(verticalStart(c, t), verticalCount(c, t), {x0, y0}, {x0, y1}, true);
    return made;
  }

  void meshCell(int c, int t) {
    const Border outer = border(c, t);
    const int w = interiorColumns(c, t) - 1, h = interiorRows(c, t) - 1;
    if (w < 1 || h < 1) {
      stitchCorners(outer);
      return;
    }
    const float x0 = x(c), y0 = y(t), dx = (x(c + 1) - x0) / float(w + 1),
                dy = (y(t + 1) - y0) / float(h + 1);
    const int first = interiorStart(c, t);
    const auto inner = [&](int i, int j) {
      return CellPoint{first + j * w + i, {x0 + dx * float(i + 1), y0 + dy * float(j + 1)}};
    };
    for (int j = 0; j + 1 < h; ++j)
      for (int i = 0; i + 1 < w; ++i)
        quad(inner(i, j), inner(i + 1, j), inner(i, j + 1), inner(i + 1, j + 1));
    stitchRings(outer, innerBorder(w, h, inner));
  }

  // A quad a b (below) a' b' (above), split along its shorter diagonal; b-a' on a tie.
  void quad(const CellPoint& a, const CellPoint& b, const CellPoint& a2, const CellPoint& b2) {
    if (squaredDistanceXY(a2, b) <= squaredDistanceXY(b2, a)) {
      triangle(b, a2, a);
      triangle(b, b2, a2);
    } else {
      triangle(a, b, b2);
      triangle(a, b2, a2);
    }
  }

  // The border of the interior grid, counter-clockwise from its lower-left point; a single row or
  // column is walked there and back (its sides across have no length), a single point is itself.
  template <class Inner>
  static Border innerBorder(int w, int h, Inner inner) {
    Border made{{}, w - 1, w - 1 + h - 1, 2 * (w - 1) + h - 1};
    std::vector<CellPoint>& ring = made.ring;
    if (w == 1 || h == 1) {
      const int n = std::max(w, h);
      const auto at = [&](int k) { return w == 1 ? inner(0, k) : inner(k, 0); };
      for (int k = 0; k < n; ++k) ring.push_back(at(k));
      for (int k = n - 2; k >= 1; --k) ring.push_back(at(k));
      return made;
    }
    for (int i = 0; i < w; ++i) ring.push_back(inner(i, 0));
    for (int j = 1; j < h; ++j) ring.push_back(inner(w - 1, j));
    for (int i = w - 2; i >= 0; --i) ring.push_back(inner(i, h - 1));
    for (int j = h - 2; j >= 1; --j) ring.push_back(inner(0, j));
    return made;
  }

  // Stitches the cell's border to the interior grid's border all the way round, one side at a time:
  // a ring waits at a corner until the other has reached its own, so every triangle lies between two
  // parallel sides and turns counter-clockwise, however wide or tall the cell. Along a side the nearer
  // of the two next points is taken; a single interior point is a fan.
  void stitchRings(const Border& outerBorder, const Border& innerBorder) {
    const std::vector<CellPoint>& outer = outerBorder.ring;
    const std::vector<CellPoint>& inner = innerBorder.ring;
    const int no = int(outer.size()), ni = int(inner.size());
    int i = 0, j = ni == 1 ? 1 : 0;
    while (i < no || j < ni) {
      const CellPoint& a = outer[unsigned(i % no)];
      const CellPoint& b = inner[unsigned(j % ni)];
      const CellPoint& a2 = outer[unsigned((i + 1) % no)];
      const CellPoint& b2 = inner[unsigned((j + 1) % ni)];
      const int outerSide = i < no ? outerBorder.sideOfStep(i) : 4;
      const int innerSide = j < ni ? innerBorder.sideOfStep(j) : 4;
      const bool advanceOuter = outerSide != innerSide ? outerSide < innerSide
                                                       : advancesFirst(a, a2, b, b2, i < no, j < ni);
      if (advanceOuter) {
        triangle(a, a2, b);
        ++i;
      } else {
        triangle(a, b2, b);
        ++j;
      }
    }
  }

  // A cell without an interior grid: from the lower-left corner two runs go round the border, one
  // along the bottom and up the right side, one up the left side and along the top, and meet at the
  // upper-right corner; the strip between them is stitched with the same nearer-point rule.
  void stitchCorners(const Border& border) {
    const std::vector<CellPoint>& ring = border.ring;
    const int n = int(ring.size()), topRight = border.upperRight;
    const std::vector<CellPoint> right(ring.begin() + 1, ring.begin() + topRight);
    std::vector<CellPoint> left;
    for (int k = n - 1; k > topRight; --k) left.push_back(ring[unsigned(k)]);
    triangle(ring[0u], right.front(), left.front());
    size_t i = 0, j = 0;
    while (i + 1 < right.size() || j + 1 < left.size()) {
      const bool advanceRight =
          advancesFirst(right[i], right[std::min(i + 1, right.size() - 1)], left[j],
                        left[std::min(j + 1, left.size() - 1)], i + 1 < right.size(), j + 1 < left.size());
      if (advanceRight) {
        triangle(right[i], right[i + 1], left[j]);
        ++i;
      } else {
        triangle(right[i], left[j + 1], left[j]);
        ++j;
      }
    }
    triangle(right.back(), ring[unsigned(topRight)], left.back());
  }

  Stem& s_;
  Art& part_;
  int entryOffset_;
  int nx_, ny_;
  bool uWrap_, vWrap_;
  std::vector<int> corners_, horizontal_, vertical_, interior_;
};

}  // namespace

void appendStemCellGrid(Stem& stem, Art& part, int entryOffset) {
  CellGrid(stem, part, entryOffset).build();
}

void buildStemCellGrid(Stem& stem, int d, Art& part) {
  if (part.effectiveEffect) part.effectiveEffect->buildCellGrid(stem, d, part);
}

void ColorEffect::buildCellGrid(Stem& s, int d, Art& part) {
  M_<Color3f>& entries = color.value;
  const int f = entries.count;
  part.firstEntry = f;
  M_<Vec3<float>>& coord = part.coord.value;
  const int first = coord.count;
  appendStemCellGrid(s, part, f - first);
  for (int i = first; i < coord.count; ++i) entries.append(Color3f{1, 1, 1});
  part.entryEnd = entries.count;
  offsetPointsXY(coord, first, s.slide.value.x, s.slide.value.y);
  paintStemGrid(s, d, part, first, f);
}

void TextureEffect::buildCellGrid(Stem& s, int d, Art& part) {
  M_<Vec2<float>>& entries = texCoord.value;
  const int f = entries.count;
  part.firstEntry = f;
  M_<Vec3<float>>& coord = part.coord.value;
  const int first = coord.count;
  const GridStart start{first, part.triangles.count, f};
  appendStemCellGrid(s, part, f - first);
  for (int i = first; i < coord.count; ++i) entries.append(Vec2<float>{0, 0});
  part.entryEnd = entries.count;
  offsetPointsXY(coord, first, s.slide.value.x, s.slide.value.y);
  projectStemGrid(s, d, part, start, true);
}
