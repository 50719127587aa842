#include "nurbs/cage_line_writers.h"

#include "core/editor_state.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

CageViewState g_cageView;
EDITOR_STATE(g_cageView)

namespace {

struct NetSize {
  int u = 0;  // points per row
  int v = 0;  // rows
};

NetSize netSize(const NurbsPatch& patch) {
  return {int(patch.dim.value.x), int(patch.dim.value.y)};
}

bool isQuadraticSpline(const M_<float>& knots, int pointCount) {
  return classifyKnotVector(knots, pointCount) == kQuadraticBezierSplineKnots;
}

// The net's points in world coordinates, each with the one colour, at the patch's first cage index.
void writeWorldPoints(NurbsPatch& patch, CageLineArrays& out, const Color3f& color) {
  const int first = patch.firstPointIndex;
  M_<Vec3<float>>& points = patch.designPoint.value;
  for (int i = points.count - 1; i >= 0; --i) {
    Vec3<float>& world = out.points[unsigned(first + i)];
    Matrix::transformPoint(world, patch.matrix, points[unsigned(i)].x, points[unsigned(i)].y, points[unsigned(i)].z);
    out.colors[unsigned(first + i)] = color;
  }
}

// Polylines along the rows and then the columns, every stepU-th column and stepV-th row.
void writeNetLines(const NurbsPatch& patch, M_<int>& coordIndex, int stepU, int stepV) {
  const NetSize n = netSize(patch);
  const int first = patch.firstPointIndex;
  for (int r = 0; r < n.v; r += stepV) {
    for (int c = 0; c < n.u; c += stepU) coordIndex.append(first + r * n.u + c);
    coordIndex.append(-1);
  }
  for (int c = 0; c < n.u; c += stepU) {
    for (int r = 0; r < n.v; r += stepV) coordIndex.append(first + r * n.u + c);
    coordIndex.append(-1);
  }
}

// Whether a row (or column) index lies inside the net: every odd one but the last in a quadratic
// Bezier spline direction, every one but the two ends in the others.
bool isInner(int index, int count, bool quadraticSpline) {
  if (quadraticSpline) return index % 2 == 1 && index < count - 1;
  return index >= 1 && index <= count - 2;
}

// The h + 2 grid parameters of a direction split into h halves: 0, the middles of h equal
// intervals, 1.
void coarseParameters(int halves, M_<float>& out) {
  out.resize(0);
  out.append(0);
  for (int j = 1; j <= halves; ++j) out.append(float(j - 1) / float(halves) + 0.5f / float(halves));
  out.append(1);
}

// One family of coarse iso-lines: for each inner grid line q (0 < q < lines - 1) 4 × halves + 1
// samples along it. The grid points among them are reused; the others are appended.
template <class GridIndex, class Sample>
void writeCoarseLines(CageLineArrays& out, int lines, int halves, GridIndex gridIndex, Sample sample) {
  const int samples = 4 * halves;
  for (int q = 0; q < lines; ++q) {
    const bool drawn = q > 0 && q < lines - 1 && halves > 1;
    for (int i = 0; i <= samples; ++i) {
      const bool onGrid = i == 0 || i == samples || (i >= 2 && (i - 2) % 4 == 0);
      int index;
      if (onGrid) {
        index = gridIndex(q, i == 0 ? 0 : i == samples ? halves + 1 : (i - 2) / 4 + 1);
      } else {
        index = out.points.count;
        out.points.append(sample(q, float(i) / float(samples)));
      }
      if (drawn && i > 1 && i < samples - 1) out.coordIndex.append(index);
    }
    if (drawn) out.coordIndex.append(-1);
  }
}

}  // namespace

void NurbsPatch::writeControlNetLines(CageLineArrays& out, bool objectsPicked) {
  const bool picked = objectsPicked && object.value;
  writeWorldPoints(*this, out, picked ? kPickedObjectCageColor : kCagePointColor);
  if (!cage.value) return;
  writeNetLines(*this, out.coordIndex, 1, 1);
  const NetSize n = netSize(*this);
  if (n.v < 3) return;
  const bool splineV = isQuadraticSpline(vKnot.value, n.v);
  const bool splineU = isQuadraticSpline(uKnot.value, n.u);
  const Color3f inner = picked ? kPickedObjectCageColor : kCageInnerColor;
  for (int r = 0; r < n.v; ++r) {
    if (!isInner(r, n.v, splineV)) continue;
    for (int c = 0; c < n.u; ++c)
      if (isInner(c, n.u, splineU)) out.colors[unsigned(firstPointIndex + r * n.u + c)] = inner;
  }
}

void NurbsPatch::writeControlNetLinesByKnots(CageLineArrays& out, bool objectsPicked) {
  writeWorldPoints(*this, out, objectsPicked && object.value ? kPickedObjectCageColor : kBoxCageColor);
  if (!cage.value) return;
  const NetSize n = netSize(*this);
  writeNetLines(*this, out.coordIndex, isQuadraticSpline(uKnot.value, n.u) ? 2 : 1,
                isQuadraticSpline(vKnot.value, n.v) ? 2 : 1);
}

void NurbsPatch::markBoxCagePoints(M_<bool>& mask) {
  if (!cage.value) return;
  const NetSize n = netSize(*this);
  const int stepU = isQuadraticSpline(uKnot.value, n.u) ? 2 : 1;
  const int stepV = isQuadraticSpline(vKnot.value, n.v) ? 2 : 1;
  for (int r = 0; r < n.v; r += stepV)
    for (int c = 0; c < n.u; c += stepU) mask[unsigned(firstPointIndex + r * n.u + c)] = true;
}

void NurbsPatch::writeCoarseCage(CageLineArrays& out) {
  const NetSize n = netSize(*this);
  const int k = n.u / 2, m = n.v / 2;
  M_<float> us, vs;
  coarseParameters(k, us);
  coarseParameters(m, vs);
  const int base = out.points.count;
  for (float v : vs)
    for (float u : us) out.points.append(pointAtUV(u, v));
  if (!cage.value) return;
  const int rowLength = k + 2;
  // Grid rows 1 .. m are the interval middles; q counts them from 0.
  writeCoarseLines(
      out, m, k, [&](int q, int column) { return base + (q + 1) * rowLength + column; },
      [&](int q, float u) { return pointAtUV(u, float(q) / float(m) + 0.5f / float(m)); });
  writeCoarseLines(
      out, k, m, [&](int q, int row) { return base + row * rowLength + q + 1; },
      [&](int q, float v) { return pointAtUV(float(q) / float(k) + 0.5f / float(k), v); });
}

void markFrontFacingQuadEdges(int a, int b, int c, int d, M_<Vec2<float>>& screen, M_<bool>& mask,
                              float& centreX, float& centreY) {
  const int corners[4] = {a, b, c, d};
  centreX = centreY = 0;
  for (int corner : corners) {
    centreX += screen[unsigned(corner)].x * 0.25f;
    centreY += screen[unsigned(corner)].y * 0.25f;
  }
  for (int e = 0; e < 4; ++e) {
    const int from = corners[e], to = corners[(e + 1) % 4];
    const Vec2<float> p = screen[unsigned(from)], q = screen[unsigned(to)];
    // z of (p - centre) × (q - centre) above zero: the triangle turns counter-clockwise with y up.
    const float turn = (p.x - centreX) * (q.y - centreY) - (p.y - centreY) * (q.x - centreX);
    if (turn <= 0) continue;
    mask[unsigned(from)] = true;
    mask[unsigned(to)] = true;
  }
}
