#include <cmath>
#include <cstdint>

#include "nurbs/patch_net.h"
#include "nurbs/point_math.h"

namespace {

// More points than any model holds; keeps every row-by-row index within int.
constexpr std::int64_t kMaxPatchPoints = std::int64_t(1) << 22;

unsigned at(int r, int c, int nU) {
  return unsigned(r * nU + c);
}

// A control point of weight 0 has no design point; it keeps its weighted value so that nothing
// derived from it stops being a number. Such a net is refused for sampling anyway.
Vec3<float> designOf(const Vec3<float>& weighted, float weight) {
  return weight == 0.0f ? weighted : divided(weighted, weight);
}

void copySeamColumn(PatchNet& net, int nU, int nV) {
  for (int r = 0; r < nV; ++r) net.points[at(r, nU - 1, nU)] = net.points[at(r, 0, nU)];
}

// Every point of the row after its first takes its own weight times the representative.
void collapseRow(PatchNet& net, int rowStart, int nU, const Vec3<float>& representative) {
  for (int i = 1; i < nU; ++i) {
    const unsigned index = unsigned(rowStart + i);
    net.points[index] = scaled(representative, net.weights[index]);
  }
}

void collapsePoles(PatchNet& net, int nU, int nV) {
  if (net.showAll) {
    if (net.beginSP && nU >= 2) collapseRow(net, 0, nU, net.points[0u]);
    if (net.endSP && nU >= 2) {
      const int b = nU * (nV - 1);
      collapseRow(net, b, nU, net.points[unsigned(b)]);
    }
    return;
  }
  // The pole's representative is column 0, or column 1 when column 0 is a seam point.
  const int column = net.uJoinEnds ? 1 : 0;
  if (net.beginSP) {
    if (net.fieldInts[0u] < nU) net.fieldInts[0u] = column;
    collapseRow(net, 0, nU, designOf(net.points[unsigned(column)], net.weights[unsigned(column)]));
  }
  if (net.endSP) {
    const int b = nU * (nV - 1);
    const int k = b + column;
    if (net.fieldInts[0u] >= b) net.fieldInts[0u] = k;
    collapseRow(net, b, nU, designOf(net.points[unsigned(k)], net.weights[unsigned(k)]));
  }
}

void takeDesignPoints(PatchNet& net) {
  net.designPoints.resize(net.points.count);
  for (int i = net.designPoints.count - 1; i >= 0; --i)
    net.designPoints[unsigned(i)] = designOf(net.points[unsigned(i)], net.weights[unsigned(i)]);
}

// A flat grid from (-0.5, 0) to (0.5, 1) in the xy plane. A single column or row has no spacing
// and sits at x = 0 or y = 0.
void resetGrid(PatchNet& net, int nU, int nV) {
  net.points.resize(nU * nV);
  for (int r = 0; r < nV; ++r)
    for (int c = 0; c < nU; ++c) {
      const float x = nU > 1 ? static_cast<float>(c) / static_cast<float>(nU - 1) - 0.5f : 0.0f;
      const float y = nV > 1 ? static_cast<float>(r) / static_cast<float>(nV - 1) : 0.0f;
      net.points[at(r, c, nU)] = Vec3<float>{x, y, 0.0f};
    }
}

// Sets design point i and its weighted twin.
void setTied(PatchNet& net, unsigned i, const Vec3<float>& design) {
  net.designPoints[i] = design;
  net.points[i] = scaled(design, net.weights[i]);
}

// Rows the row-wise tie rules touch: inside a cage the first and last rows keep their points.
void tiedRowRange(const PatchNet& net, int nV, int& first, int& last) {
  const bool inner = net.inCage && nV >= 3;
  first = inner ? 1 : 0;
  last = inner ? nV - 2 : nV - 1;
}

void tieSeams(PatchNet& net, int nU, int nV) {
  int first, last;
  tiedRowRange(net, nV, first, last);
  for (int r = first; r <= last; ++r) {
    const int s = r * nU;
    const Vec3<float> seam =
        midpoint(net.designPoints[unsigned(s + 1)], net.designPoints[unsigned(s + nU - 2)]);
    setTied(net, unsigned(s), seam);
    setTied(net, unsigned(s + nU - 1), seam);
  }
}

void tieUJunctions(PatchNet& net, int nU, int nV) {
  int first, last;
  tiedRowRange(net, nV, first, last);
  for (int r = first; r <= last; ++r)
    for (int j = 2; j < nU - 1; j += 2)
      setTied(net, at(r, j, nU),
              midpoint(net.designPoints[at(r, j - 1, nU)], net.designPoints[at(r, j + 1, nU)]));
}

void tieVJunctions(PatchNet& net, int nU, int nV) {
  const int first = net.inCage ? 1 : 0;
  const int last = net.inCage ? nU - 2 : nU - 1;
  for (int i = 2; i < nV - 1; i += 2)
    for (int c = first; c <= last; ++c)
      setTied(net, at(i, c, nU),
              midpoint(net.designPoints[at(i - 1, c, nU)], net.designPoints[at(i + 1, c, nU)]));
}

void cacheLastColumn(PatchNet& net, int nU, int nV) {
  net.lastColumnPoints.resize(nV);
  net.lastColumnWeights.resize(nV);
  for (int r = 0; r < nV; ++r) {
    net.lastColumnPoints[unsigned(r)] = net.points[at(r, nU - 1, nU)];
    net.lastColumnWeights[unsigned(r)] = net.weights[at(r, nU - 1, nU)];
  }
}

}  // namespace

int wholeCount(float value) {
  if (!(value == value)) return 0;
  constexpr float kLimit = 1 << 24;
  if (value > kLimit) return 1 << 24;
  if (value < -kLimit) return -(1 << 24);
  return static_cast<int>(value);
}

bool patchGridInRange(int nU, int nV) {
  return nU >= 0 && nV >= 0 && std::int64_t(nU) * nV <= kMaxPatchPoints;
}

SplineFault checkPatchNet(const PatchNet& net, float orderU, float orderV) {
  const int nU = net.columns(), nV = net.rows();
  if (!patchGridInRange(nU, nV)) return SplineFault::gridOutOfRange;
  SplineFault fault = checkSplineDirection(orderU, nU, net.uKnot.data, net.uKnot.count);
  if (fault == SplineFault::none) fault = checkSplineDirection(orderV, nV, net.vKnot.data, net.vKnot.count);
  if (fault == SplineFault::none) fault = checkSplineWeights(nU * nV, net.weights.data, net.weights.count);
  return fault;
}

int PatchNet::columns() const {
  return wholeCount(dim.x);
}
int PatchNet::rows() const {
  return wholeCount(dim.y);
}

void regeneratePatchNet(PatchNet& net) {
  const int nU = net.columns();
  const int nV = net.rows();
  net.uDegree = wholeCount(net.order.x - 1.0f);
  net.vDegree = wholeCount(net.order.y - 1.0f);
  net.fault = checkPatchNet(net, net.order.x, net.order.y);
  if (net.fault == SplineFault::gridOutOfRange) return;
  if (net.points.count == 0) return;

  net.designPoints.resize(net.points.count);
  if (net.uJoinEnds) copySeamColumn(net, nU, nV);
  collapsePoles(net, nU, nV);
  takeDesignPoints(net);
  if (int64_t(nU) * nV != net.points.count) resetGrid(net, nU, nV);
  if (!net.showAll) {
    if (net.uJoinEnds) tieSeams(net, nU, nV);
    if (classifyKnotVector(net.uKnot, nU) == kQuadraticBezierSplineKnots) tieUJunctions(net, nU, nV);
    if (classifyKnotVector(net.vKnot, nV) == kQuadraticBezierSplineKnots) tieVJunctions(net, nU, nV);
  }
  cacheLastColumn(net, nU, nV);
}

void weightPoints(PatchNet& net) {
  net.points.resize(net.designPoints.count);
  for (int i = net.points.count - 1; i >= 0; --i)
    net.points[unsigned(i)] = scaled(net.designPoints[unsigned(i)], net.weights[unsigned(i)]);
}

void unweightPoints(PatchNet& net) {
  net.designPoints.resize(net.points.count);
  for (int i = net.designPoints.count - 1; i >= 0; --i)
    net.designPoints[unsigned(i)] = designOf(net.points[unsigned(i)], net.weights[unsigned(i)]);
}
