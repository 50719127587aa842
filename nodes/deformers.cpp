/*
 * Deformers turn their fields into placement matrices, arc offsets and profile look-ups. A surface
 * generator runs its steps in order over one point list, while the arc-chain lathe hands its
 * heavier work to operations installed in g_layerOperations. The curve-fitted lathe and the
 * E-curve node keep a fit derived from their points and tangents, and their profile look-ups read
 * that fit, so it must be rebuilt after the points or tangents change.
 */
#include "nodes/deformers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/layer_operations.h"

// toLocal undoes toWorld: each factor is inverted and the two are multiplied in the opposite
// order. Both must be recomputed together whenever location or orientation changes.
void DeformerPlacement::updatePlacement(const Vec3<float>& location, const Rotation& orientation) {
  Matrix rotation, translation;
  rotation.setRotation(orientation.x, orientation.y, orientation.z, orientation.angle);
  translation.setTranslation(location.x, location.y, location.z);
  Matrix::multiply(toWorld, rotation, translation);

  const Rotation inverse = orientation.inverse();
  rotation.setRotation(inverse.x, inverse.y, inverse.z, inverse.angle);
  translation.setTranslation(-location.x, -location.y, -location.z);
  Matrix::multiply(toLocal, translation, rotation);
}

// Sums the cosine component of the chain's displacement. curve[0] is the starting direction and
// each later entry is a turn, so curve needs one entry more than the segments used; n below 1
// still walks one segment. A length of pi/2 with a turn of pi/2 from angle 0 has radius 1 and adds
// sin(pi/2) - sin(0) = 1.
float ringCurveOffset(int n, M_<float>& distance, M_<float>& curve) {
  const int segments = n >= 1 ? n : 1;
  float angle = curve[0];
  float offset = 0;
  for (int i = 1; i <= segments; ++i) {
    const float length = distance[unsigned(i - 1)];
    const float turn = curve[unsigned(i)];
    const float start = angle;
    angle += turn;
    if (turn == 0) {
      // The limit of an arc whose radius grows without bound.
      offset += length * std::cos(start);
      continue;
    }
    const float radius = length / turn;
    offset += radius * (std::sin(angle) - std::sin(start));
  }
  return offset;
}

// Resizes a copy and passes it through set, so a length change is handled like any other new list.
void CCLathe::Curve::setLength(int n) {
  M_<float> resized = value;
  resized.resize(n);
  set(resized);
}

// Each step receives the same list and first, so it sees what earlier steps left there. The join
// mode is cleared once before the run, and entries that are null or not a Generator are skipped.
void SurfaceGenerator::apply(M_<Vec3<float>>& list, int first) {
  g_branchJoinMode = 0;
  for (int i = 0; i < generator.value.count; ++i)
    if (auto* step = dynamic_cast<Generator*>(generator.value.data[i].get())) step->apply(list, first);
}

// Revolving the arc chain, closing it and the join step are the effects' work; the members stay
// here so that the class's virtual table and type information are emitted with it.
void CCLathe::apply(M_<Vec3<float>>& list, int first) {
  layerOperation(g_layerOperations.applyCCLathe)(*this, list, first);
}

// The sum includes entry i: for distances 1, 2, 3, index 1 gives 3. An index past the end gives
// the whole length, a negative one gives 0.
float CCLathe::distanceAt(int i) {
  const M_<float>& d = distance.value;
  float sum = 0;
  for (int k = 0; k <= std::min(i, d.count - 1); ++k) sum += d.data[k];
  return sum;
}

M_<float>& CCLathe::bandDistances(M_<int>& bands, M_<float>& boundaries, M_<float>& lengths) {
  return layerOperation(g_layerOperations.latheBandDistances)(distance.value, bands, boundaries, lengths);
}

void CCLathe::recomputeCurve() {
  layerOperation(g_layerOperations.recomputeCCLatheCurve)(*this);
}

void CCLathe::joinStep(M_<Ptr<Node>>& generators, LatheJoin& join) {
  layerOperation(g_layerOperations.joinCCLatheStep)(*this, generators, join);
}

// When the counts differ or there are no points, the previous fit stays in place.
void ECLatheNode::update() {
  if (point.value.count == 0 || point.value.count != tangent.value.count) return;
  fitLatheECurve(point.value, tangent.value, fit);
}

// m points bound m - 1 segments, so the index is capped at m - 2: with four points, index 5 reads
// entry 2. At least two points and a current fit are required.
float ECLatheNode::distanceAt(int i) {
  return fit.distance[unsigned(std::min(i, point.value.count - 2))];
}

M_<float>& ECLatheNode::bandDistances(M_<int>& bands, M_<float>& boundaries, M_<float>& lengths) {
  return layerOperation(g_layerOperations.latheBandDistances)(fit.length, bands, boundaries, lengths);
}

// Walking the curve backwards turns each tangent by half a circle, so angle 0 becomes pi. The
// target must be another node, since reversing in place would read entries already overwritten.
// The lists are written directly, hence the refit at the end.
void ECLatheNode::copyReversed(ECLatheNode& into) const {
  const int m = point.value.count;
  into.point.value.resize(m);
  for (int j = 0; j < m; ++j) into.point.value.data[j] = point.value.data[m - 1 - j];
  const int n = tangent.value.count;
  into.tangent.value.resize(n);
  for (int j = 0; j < n; ++j)
    into.tangent.value.data[j] = tangent.value.data[n - 1 - j] + std::numbers::pi_v<float>;
  into.update();
}

// Outside the fitted segments the answer is false and radiusHeight keeps its value.
bool ECLatheNode::profileAt(float s, Vec2<float>& radiusHeight) const {
  const int i = findLatheSegment(fit.distance, s);
  if (i < 0) return false;
  radiusHeight = latheProfilePoint(fit, point.value, tangent.value, i, s);
  return true;
}

void ECurveNode::rebuildCurve(const M_<float>& tangents) {
  M_<Vec2<float>>& points = controlCurvePoints();
  if (points.count == 0) return;
  rebuildECurve(tangents, curve, points);
}

bool ECurveNode::profileAt(float y, float& value) const {
  // The cast is needed because controlCurvePoints is not const; the points are just read here.
  M_<Vec2<float>>& points = const_cast<ECurveNode*>(this)->controlCurvePoints();
  const int i = findECurveSegment(points, y);
  if (i < 0) return false;
  value = ecurveProfileValue(curve, points, i, y);
  return true;
}

