#include <cmath>
#include <cstdint>
#include <cstring>

#include "nurbs/float_lanes.h"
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

// The net's lists as the steps below read and write them. Checked access throws the list an index
// falls outside of; a net whose lists were found to hold every index the steps use (see
// `fitsRawAccess`) is walked through its lists' storage instead, which keeps the hot loops free of a
// reload and a test per point. Both give the same values.
struct CheckedLists {
  PatchNet& net;
  Vec3<float>& point(unsigned i) { return net.points[i]; }
  Vec3<float>& design(unsigned i) { return net.designPoints[i]; }
  float weight(unsigned i) { return net.weights[i]; }
};

struct RawLists {
  PatchNet& net;
  Vec3<float>* points = net.points.data;
  Vec3<float>* designs = net.designPoints.data;
  const float* weights = net.weights.data;
  Vec3<float>& point(unsigned i) { return points[i]; }
  Vec3<float>& design(unsigned i) { return designs[i]; }
  float weight(unsigned i) { return weights[i]; }
};

// Every index the steps use lies inside the lists: a full grid of at least 3 x 3 points with one
// weight and one design point per point, and an edit position for the poles to move.
bool fitsRawAccess(const PatchNet& net, int nU, int nV) {
  return nU >= 3 && nV >= 3 && std::int64_t(nU) * nV == net.points.count &&
         net.weights.count == net.points.count && net.designPoints.count == net.points.count &&
         net.fieldInts.count >= 1;
}

template <class Lists>
void copySeamColumn(Lists lists, int nU, int nV) {
  for (int r = 0; r < nV; ++r) lists.point(at(r, nU - 1, nU)) = lists.point(at(r, 0, nU));
}

// Every point of the row after its first takes its own weight times the representative.
template <class Lists>
void collapseRow(Lists lists, int rowStart, int nU, const Vec3<float>& representative) {
  for (int i = 1; i < nU; ++i) {
    const unsigned index = unsigned(rowStart + i);
    lists.point(index) = scaled(representative, lists.weight(index));
  }
}

template <class Lists>
void collapsePoles(Lists lists, int nU, int nV) {
  PatchNet& net = lists.net;
  if (net.showAll) {
    if (net.beginSP && nU >= 2) collapseRow(lists, 0, nU, lists.point(0u));
    if (net.endSP && nU >= 2) {
      const int b = nU * (nV - 1);
      collapseRow(lists, b, nU, lists.point(unsigned(b)));
    }
    return;
  }
  // The pole's representative is column 0, or column 1 when column 0 is a seam point.
  const int column = net.uJoinEnds ? 1 : 0;
  if (net.beginSP) {
    if (net.fieldInts[0u] < nU) net.fieldInts[0u] = column;
    collapseRow(lists, 0, nU, designOf(lists.point(unsigned(column)), lists.weight(unsigned(column))));
  }
  if (net.endSP) {
    const int b = nU * (nV - 1);
    const int k = b + column;
    if (net.fieldInts[0u] >= b) net.fieldInts[0u] = k;
    collapseRow(lists, b, nU, designOf(lists.point(unsigned(k)), lists.weight(unsigned(k))));
  }
}

static_assert(sizeof(Vec3<float>) == 3 * sizeof(float), "points are packed x, y, z");

// q / d lane by lane, or q itself in a lane whose divisor is 0 (designOf's rule).
Lanes quotientOrKept(Lanes q, Lanes d) {
  const LaneMask zero = d == Lanes{0, 0, 0, 0};
  return reinterpret_cast<Lanes>((zero & reinterpret_cast<LaneMask>(q)) |
                                 (~zero & reinterpret_cast<LaneMask>(q / d)));
}

// out[i] = rule(in[i], weights[i]) four points (twelve floats) at a time, the lane rule taking each
// lane's own weight, then point by point for the rest. Each lane is one correctly rounded float
// operation, so the result is that of the point-by-point rule.
template <class LaneRule, class PointRule>
void applyWeights(const Vec3<float>* in, const float* weights, Vec3<float>* out, int n, LaneRule lanes,
                  PointRule point) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const char* from = reinterpret_cast<const char*>(in + i);
    char* to = reinterpret_cast<char*>(out + i);
    Lanes q0, q1, q2, w;
    std::memcpy(&q0, from, sizeof q0);
    std::memcpy(&q1, from + 16, sizeof q1);
    std::memcpy(&q2, from + 32, sizeof q2);
    std::memcpy(&w, weights + i, sizeof w);
    const Lanes r0 = lanes(q0, __builtin_shufflevector(w, w, 0, 0, 0, 1));
    const Lanes r1 = lanes(q1, __builtin_shufflevector(w, w, 1, 1, 2, 2));
    const Lanes r2 = lanes(q2, __builtin_shufflevector(w, w, 2, 3, 3, 3));
    std::memcpy(to, &r0, sizeof r0);
    std::memcpy(to + 16, &r1, sizeof r1);
    std::memcpy(to + 32, &r2, sizeof r2);
  }
  for (; i < n; ++i) out[i] = point(in[i], weights[i]);
}

// design = weighted / weight over the weighted list; a weight list too short throws it.
void takeDesignPoints(PatchNet& net) {
  net.designPoints.resize(net.points.count);
  if (net.weights.count >= net.points.count)
    return applyWeights(
        net.points.data, net.weights.data, net.designPoints.data, net.points.count,
        [](Lanes q, Lanes w) { return quotientOrKept(q, w); },
        [](const Vec3<float>& p, float w) { return designOf(p, w); });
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
template <class Lists>
void setTied(Lists lists, unsigned i, const Vec3<float>& design) {
  lists.design(i) = design;
  lists.point(i) = scaled(design, lists.weight(i));
}

// Rows the row-wise tie rules touch: inside a cage the first and last rows keep their points.
void tiedRowRange(const PatchNet& net, int nV, int& first, int& last) {
  const bool inner = net.inCage && nV >= 3;
  first = inner ? 1 : 0;
  last = inner ? nV - 2 : nV - 1;
}

template <class Lists>
void tieSeams(Lists lists, int nU, int nV) {
  int first, last;
  tiedRowRange(lists.net, nV, first, last);
  for (int r = first; r <= last; ++r) {
    const int s = r * nU;
    const Vec3<float> seam = midpoint(lists.design(unsigned(s + 1)), lists.design(unsigned(s + nU - 2)));
    setTied(lists, unsigned(s), seam);
    setTied(lists, unsigned(s + nU - 1), seam);
  }
}

template <class Lists>
void tieUJunctions(Lists lists, int nU, int nV) {
  int first, last;
  tiedRowRange(lists.net, nV, first, last);
  for (int r = first; r <= last; ++r)
    for (int j = 2; j < nU - 1; j += 2)
      setTied(lists, at(r, j, nU), midpoint(lists.design(at(r, j - 1, nU)), lists.design(at(r, j + 1, nU))));
}

template <class Lists>
void tieVJunctions(Lists lists, int nU, int nV) {
  const int first = lists.net.inCage ? 1 : 0;
  const int last = lists.net.inCage ? nU - 2 : nU - 1;
  for (int i = 2; i < nV - 1; i += 2)
    for (int c = first; c <= last; ++c)
      setTied(lists, at(i, c, nU), midpoint(lists.design(at(i - 1, c, nU)), lists.design(at(i + 1, c, nU))));
}

template <class Lists>
void tieNet(Lists lists, int nU, int nV) {
  PatchNet& net = lists.net;
  if (net.showAll) return;
  if (net.uJoinEnds) tieSeams(lists, nU, nV);
  if (classifyKnotVector(net.uKnot, nU) == kQuadraticBezierSplineKnots) tieUJunctions(lists, nU, nV);
  if (classifyKnotVector(net.vKnot, nV) == kQuadraticBezierSplineKnots) tieVJunctions(lists, nU, nV);
}

template <class Lists>
void cacheLastColumn(Lists lists, int nU, int nV) {
  PatchNet& net = lists.net;
  net.lastColumnPoints.resize(nV);
  net.lastColumnWeights.resize(nV);
  Vec3<float>* points = net.lastColumnPoints.data;
  float* weights = net.lastColumnWeights.data;
  for (int r = 0; r < nV; ++r) {
    points[r] = lists.point(at(r, nU - 1, nU));
    weights[r] = lists.weight(at(r, nU - 1, nU));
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
  if (fitsRawAccess(net, nU, nV)) {
    const RawLists lists{net};
    if (net.uJoinEnds) copySeamColumn(lists, nU, nV);
    collapsePoles(lists, nU, nV);
    takeDesignPoints(net);
    tieNet(lists, nU, nV);
    cacheLastColumn(lists, nU, nV);
  } else {
    const CheckedLists lists{net};
    if (net.uJoinEnds) copySeamColumn(lists, nU, nV);
    collapsePoles(lists, nU, nV);
    takeDesignPoints(net);
    if (int64_t(nU) * nV != net.points.count) resetGrid(net, nU, nV);
    tieNet(lists, nU, nV);
    cacheLastColumn(lists, nU, nV);
  }
}

void weightPoints(PatchNet& net) {
  net.points.resize(net.designPoints.count);
  if (net.weights.count >= net.points.count)
    return applyWeights(
        net.designPoints.data, net.weights.data, net.points.data, net.points.count,
        [](Lanes q, Lanes w) { return q * w; }, [](const Vec3<float>& p, float w) { return scaled(p, w); });
  for (int i = net.points.count - 1; i >= 0; --i)
    net.points[unsigned(i)] = scaled(net.designPoints[unsigned(i)], net.weights[unsigned(i)]);
}

void unweightPoints(PatchNet& net) {
  takeDesignPoints(net);
}
