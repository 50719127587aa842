// The Bezier effects' classes and updates, and their Generator and lathe operations.

#include "effects/bezier_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/lathe_join.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Matrix translationBy(float x, float y, float z) {
  Matrix m;
  m.setTranslation(x, y, z);
  return m;
}

Matrix rotationOf(const Rotation& r) {
  Matrix m;
  m.setRotation(r.x, r.y, r.z, r.angle);
  return m;
}

// a, then b, then c.
Matrix product(const Matrix& a, const Matrix& b, const Matrix& c) {
  // Points are row vectors, so the leftmost matrix acts first: a point times this result passes
  // through a, then b, then c.
  Matrix ab;
  Matrix::multiply(ab, a, b);
  Matrix::multiply(ab, ab, c);
  return ab;
}

// (x, y, z, 1) m, as Matrix::transformPoint, kept inline for the per-point loops.
inline Vec3<float> transformed(const Matrix& m, const Vec3<float>& p) {
  const float* e = m.m;
  return {p.x * e[0] + p.y * e[4] + p.z * e[8] + e[12], p.x * e[1] + p.y * e[5] + p.z * e[9] + e[13],
          p.x * e[2] + p.y * e[6] + p.z * e[10] + e[14]};
}

// The angle phi of (x, z) about the y axis with x = r sin phi, z = r cos phi.
float angleAboutY(float x, float z, float r) {
  // acos only yields 0 to pi, so the sign of x picks the half turn: (-1, 0) with r 1 gives -pi/2,
  // whose sine is -1 again. r must not be 0; both callers handle points on the axis before they
  // get here.
  const float phi = std::acos(z / r);
  return x < 0 ? -phi : phi;
}

}  // namespace

// ---------------------------------------------------------------------------
// Updates

void BezierProfileNode::update() {
  updateFrame();
  // The tables are emptied before the point test, so a node that has lost its last point ends with
  // an empty table, which the apply methods check before they look anything up.
  clearDerived();
  if (!hasPoints()) return;
  const float y0 = point.value.data[0].y;
  const Matrix r = rotationOf(orientation.value);
  const Matrix ri = rotationOf(orientation.value.inverse());
  const Vec3<float>& l = location.value;
  baseToWorld = product(translationBy(0, y0, 0), r, translationBy(l.x, l.y, l.z));
  // The factors of baseToWorld inverted and in reverse order. Taking y0 off last turns a local
  // height into a height above the first point, which is what the height table holds: with y0 = 2,
  // local height 5 becomes key 3.
  baseToLocal = product(translationBy(-l.x, -l.y, -l.z), ri, translationBy(0, -y0, 0));
  // keyTable is chosen in the constructor, so one update serves both the height profiles and the
  // outline looked up by angle.
  rebuildDerived(keyTable);
}

float BezierProfileNode::profileAt(float y) const {
  // Callers return early on an empty table, because the total is read from its last entry. Heights
  // below the first point or above the last extend the end steps of the curve in a straight line.
  return pointAt(lookup(y, tableTotal())).x;
}

void BezierBend::update() {
  updateFrame();
  clearDerived();
  if (!hasPoints()) return;
  const Vec3<float>& p0 = point.value.data[0];
  const Vec3<float>& l = location.value;
  const Matrix r = rotationOf(orientation.value);
  const Matrix ri = rotationOf(orientation.value.inverse());
  Matrix::multiply(bendToWorld, r, translationBy(l.x - p0.x, l.y - p0.y, l.z - p0.z));
  // p0 comes off after the rotation is undone, so local y is the height above the curve's first
  // point and local x and z are offsets from the vertical line through it.
  bendToLocal = product(translationBy(-l.x, -l.y, -l.z), ri, translationBy(-p0.x, -p0.y, -p0.z));
  rebuildDerived(&Bezier3f::buildArcLengthTable);
}

void BezierTape::update() {
  rebuildDerived(&Bezier::buildArcLengthTable);
}

void BezierLathe::update() {
  clearDerived();
  if (!hasPoints()) return;
  // A fix list of the right length decides the segments, and nopfs is derived from it. Only when
  // the counts differ, as after loading, is fix first derived from nopfs; with the two calls
  // swapped, the loaded segment sizes would be overwritten.
  if (fix.value.count != point.value.count) rebuildFixFromSegments();
  rebuildSegmentsFromFix();
  const M_<int>& n = nopfs.value;
  segmentStarts.resize(n.count);
  int start = 0;
  for (int j = 0; j < n.count; ++j) {
    segmentStarts.data[j] = start;
    // Neighbouring segments share their joining point, hence the - 1: nopfs {4, 3} describes six
    // points and gives the starts 0 and 3.
    start += n.data[j] - 1;
  }
}

// ---------------------------------------------------------------------------
// Construction

BezierScale::BezierScale() {
  setFields(&location, &orientation, &point, &fix, &nopfs, &bNegX, &bPosX, &bNegZ, &bPosZ, &negX, &posX,
            &negZ, &posZ);
  // The curve base keeps pointers to this node's own lists, so they must be bound before anything
  // calls update or edits the curve.
  bindCurve(elementIndices);
}

BezierCircumScale::BezierCircumScale() {
  setFields(&location, &orientation, &point, &fix, &nopfs, &centerOffset, &level);
  bindCurve(elementIndices);
  // The outline is looked up by angle, so its table must run from 0 to 2 pi; apply passes 2 pi as
  // the total to match.
  keyTable = &Bezier::buildPolarAngleTable;
}

BezierShift::BezierShift() {
  setFields(&location, &orientation, &point, &fix, &nopfs, &negDecay, &posDecay);
  bindCurve(elementIndices);
}

BezierTwist::BezierTwist() {
  setFields(&location, &orientation, &point, &fix, &nopfs);
  bindCurve(elementIndices);
}

BezierBend::BezierBend() {
  setFields(&location, &orientation, &point, &fix, &nopfs);
  bindCurve(elementIndices);
}

BezierLathe::BezierLathe() {
  setFields(&point, &fix, &nopfs);
  bindCurve(elementIndices);
}

BezierTape::BezierTape() {
  setFields(&point, &fix, &nopfs);
  bindCurve(elementIndices);
}

BezierLathe& sharedProfileLathe() {
  // All callers share one node, so the curve found in it is the one last stored there.
  return madeOnFirstUse(g_effectScratch.profileLathe);
}

// ---------------------------------------------------------------------------
// Deformers

void BezierScale::apply(M_<Vec3<float>>& list, int) {
  if (!hasPoints() || table.count == 0) return;
  struct Side {
    bool on;
    float ratio;  // the profile's share for this side; 0 leaves the side alone
  };
  // The reciprocal is taken once per apply. A reference value of 0 switches the side off and is
  // never divided by.
  const auto side = [](const FD<bool, Single>& on, const FD<float, Single>& divisor) {
    return Side{on.value && divisor.value != 0, divisor.value != 0 ? 1 / divisor.value : 0};
  };
  const Side nx = side(bNegX, negX), px = side(bPosX, posX), nz = side(bNegZ, negZ), pz = side(bPosZ, posZ);
  const float total = tableTotal();
  // The matrices are copied: a point stored through the list could be one of their elements for all
  // the compiler knows, and it would read them again for every point.
  const Matrix toLocalFrame = baseToLocal, toWorldFrame = baseToWorld;
  // Block by block: the points into the frame and the start of their look-ups first, then the walks
  // and the scaling, so that a walk's turn the processor did not foresee holds up little.
  constexpr int kBlock = 64;
  Vec3<float> locals[kBlock];
  int starts[kBlock];
  for (int first = 0; first < list.count; first += kBlock) {
    const int count = std::min(kBlock, list.count - first);
    Vec3<float>* points = list.data + first;
    for (int j = 0; j < count; ++j) {
      locals[j] = transformed(toLocalFrame, points[j]);
      // Only the bucket entry is found here; the second loop walks down from it with the same
      // local y, so starts and locals must stay in step.
      starts[j] = lookupStart(locals[j].y, total);
    }
    for (int j = 0; j < count; ++j) {
      Vec3<float> local = locals[j];
      const float q = pointAt(walkFrom(starts[j], local.y)).x;
      bool scaled = false;
      const auto scale = [&](float& v, const Side& s, bool negative) {
        // The negated comparisons also turn away 0 and values that are no number. With reference
        // value 2 and profile x 3, a coordinate of -4 on the negative side becomes -4 * 3 * 0.5 =
        // -6.
        if (!s.on || (negative ? !(v < 0) : !(v > 0))) return;
        v = v * q * s.ratio;
        scaled = true;
      };
      scale(local.x, nx, true);
      scale(local.x, px, false);
      scale(local.z, nz, true);
      scale(local.z, pz, false);
      // Unscaled points are not written back, since the trip through the frame and back could
      // change them by rounding.
      if (scaled) points[j] = transformed(toWorldFrame, local);
    }
  }
}

void BezierCircumScale::apply(M_<Vec3<float>>& list, int) {
  if (!hasPoints() || table.count == 0) return;
  const float c = centerOffset.value;
  if (level.value == c) return;
  // The test above keeps this division finite. k makes the scale 1 where the outline's radius
  // equals level, and 0 where it equals centerOffset.
  const float k = 1 / (level.value - c);
  // The whole list enters the frame here and leaves it after the loop, so the points skipped in
  // between make the round trip too. Any new exit from the loop must still reach the second
  // transform.
  Matrix::transformPoints(toLocal, list);
  for (int i = 0; i < list.count; ++i) {
    Vec3<float>& p = list.data[i];
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    // On the axis there is no angle to look up, and on the circle the scaling would change
    // nothing.
    if (std::fabs(r - c) <= 0.0001f || r == 0) continue;
    const float theta = angleFromNegativeY(p.x, p.z);
    const Vec2<float> outline = pointAt(lookup(theta, 2 * kPi));
    const float radius = std::sqrt(outline.x * outline.x + outline.y * outline.y);
    const float s = (radius - c) * k;
    // With centerOffset 1, level 2, outline radius 3 and r 2, s is (3 - 1) * 1 = 2 and the new
    // distance is 1 + 2 * (2 - 1) = 3.
    const float scaled = c + s * (r - c);
    // The quarter turn undoes the convention of angleFromNegativeY: the two lines equal -scaled *
    // sin(theta) and -scaled * cos(theta), so the vertex keeps its direction from the axis.
    p.x = scaled * std::cos(theta + kPi / 2);
    p.z = -scaled * std::sin(theta + kPi / 2);
  }
  Matrix::transformPoints(toWorld, list);
}

void BezierShift::apply(M_<Vec3<float>>& list, int) {
  if (!hasPoints() || table.count == 0) return;
  for (int i = 0; i < list.count; ++i) {
    Vec3<float>& p = list.data[i];
    Vec3<float> local = transformed(baseToLocal, p);
    const float d = local.x < 0 ? negDecay.value : posDecay.value;
    const bool inside = local.x < 0 ? local.x >= -d : local.x <= d;
    // The zero test comes before the division by d below. A negative decay contains no point, so
    // that side stays put as well.
    if (!inside || d == 0) continue;
    const float q = profileAt(local.y);
    // The weight is 1 on the axis and falls to 0 at the decay, so the shift fades out without a
    // step. With d = 2 and x = 1 it is 0.5, and a profile value of 3 moves the point by 1.5.
    const float w = 0.5f + 0.5f * std::cos(kPi * std::fabs(local.x) / d);
    local.x += q * w;
    p = transformed(baseToWorld, local);
  }
}

void BezierTwist::apply(M_<Vec3<float>>& list, int) {
  if (!hasPoints() || table.count == 0) return;
  for (int i = 0; i < list.count; ++i) {
    Vec3<float>& p = list.data[i];
    const Vec3<float> local = transformed(toLocal, p);
    const float a = 2 * kPi * profileAt(local.y);
    const float cs = std::cos(a), sn = std::sin(a);
    // A positive angle turns +z towards +x: a profile value of 0.25 is a quarter turn and takes
    // (0, y, 1) to (1, y, 0).
    p = transformed(toWorld, {local.x * cs + local.z * sn, local.y, local.z * cs - local.x * sn});
  }
}

void BezierBend::apply(M_<Vec3<float>>& list, int) {
  if (table.count == 0) return;
  const float total = tableTotal();
  for (int i = list.count - 1; i >= 0; --i) {
    Vec3<float>& p = list.data[i];
    const Vec3<float> local = transformed(bendToLocal, p);
    const BezierStep step = lookup(local.y, total);
    const Vec3<float> c = pointAt(step);
    // The two samples around the point give the curve's direction there, which is constant within
    // one sample step. pointAt has already checked that both exist.
    const Vec3<float>& a = samples[unsigned(step.index)];
    const Vec3<float>& b = samples[unsigned(step.index + 1)];
    const Rotation turn = Rotation::fromTo({0, 1, 0}, {b.x - a.x, b.y - a.y, b.z - a.z});
    // The height has been spent as arc length, so only the horizontal offset is turned; leaving y
    // in would push the point along the curve a second time.
    const Vec3<float> o = turn.rotateVector({local.x, 0, local.z});
    // The samples are in the node's own coordinates, with the first point not subtracted, so
    // toWorld is the matrix that places them.
    p = transformed(toWorld, {c.x + o.x, c.y + o.y, c.z + o.z});
  }
}

// ---------------------------------------------------------------------------
// BezierLathe

Vec2<float> BezierLathe::profileAt(float s) const {
  const int segments = nopfs.value.count;
  int i;
  float f;
  if (s >= float(segments)) {
    i = segments - 1;
    // The end belongs to the last segment at fraction 1, as no segment starts there: with three
    // segments, s = 3 gives segment 2 at 1, while s = 1.25 gives segment 1 at 0.25.
    f = 1;
  } else if (s > -1) {
    // The cast rounds towards 0, so s between -1 and 0 stays in segment 0 with a negative
    // fraction: -0.5 evaluates that segment at -0.5, before its start.
    i = int(s);
    f = s - float(i);
  } else {
    // The index -1 becomes a huge unsigned value below, and the checked access then throws
    // segmentStarts.
    i = -1;  // also for a parameter that is no number
    f = 0;
  }
  return deCasteljau(segmentStarts[unsigned(i)], i, f);
}

void BezierLathe::apply(M_<Vec3<float>>& list, int) {
  const bool parameters = g_branchJoinMode == 0;
  for (int i = list.count - 1; i >= 0; --i) {
    Vec3<float>& p = list.data[i];
    if (parameters) {
      const Vec2<float> c = profileAt(p.y);
      p = {c.x * std::sin(p.x), c.y, c.x * std::cos(p.x)};
      continue;
    }
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    // A point on the axis has no angle and would divide by 0 in angleAboutY; it ends at the
    // origin.
    if (r == 0) {
      p.y = 0;
      continue;
    }
    const float phi = angleAboutY(p.x, p.z, r);
    // The distance from the axis is taken as segment plus fraction, and the point's old height is
    // not used.
    const Vec2<float> c = profileAt(r);
    p = {c.x * std::sin(phi), c.y, c.x * std::cos(phi)};
  }
}

namespace {

// The sum of the segment lengths, last first.
float totalLength(const M_<float>& lengths) {
  float sum = 0;
  for (int j = lengths.count - 1; j >= 0; --j) sum += lengths.data[j];
  return sum;
}

constexpr int kDefaultBands = 16;

// The spare lathe of one class's join step takes the node's curve reversed.
template <class Source>
void copyReversedCurve(const Source& source, BezierLathe& into, bool withSegments) {
  const M_<Vec2<float>>& p = source.point.value;
  into.point.value.resize(p.count);
  // Points, flags and segment sizes must all be turned round together: sizes {4, 3} become {3, 4},
  // and the copy at parameter s matches the source at segment count minus s.
  for (int j = 0; j < p.count; ++j) into.point.value.data[j] = p.data[p.count - 1 - j];
  const M_<bool>& f = source.fix.value;
  into.fix.value.resize(f.count);
  for (int j = 0; j < f.count; ++j) into.fix.value.data[j] = f.data[f.count - 1 - j];
  if (withSegments) {
    const M_<int>& n = source.nopfs.value;
    into.nopfs.value.resize(n.count);
    for (int j = 0; j < n.count; ++j) into.nopfs.value.data[j] = n.data[n.count - 1 - j];
  }
  // update derives nopfs from the reversed flags when their count fits the points, and it refills
  // segmentStarts, without which the copy could not be evaluated.
  into.update();
}

}  // namespace

float BezierLathe::distanceAt(int) {
  return totalLength(segmentLengths);
}

M_<float>& BezierLathe::bandDistances(M_<int>& bands, M_<float>& boundaries, M_<float>& lengths) {
  const int segments = nopfs.value.count;
  boundaries.resize(0);
  lengths.resize(segments);
  bands.resize(segments);
  for (int i = 0; i < segments; ++i) {
    // The default is written into the caller's list, so the caller sees the band count that was
    // used.
    if (bands.data[i] == 0) bands.data[i] = kDefaultBands;
    lengths.data[i] = 1.0f;
    const int n = bands.data[i];
    const float step = 1.0f / float(n);
    float fraction = 0;
    // Each segment starts again from its whole number, so rounding in the summed fractions does
    // not carry over. Band counts {2, 4} give 0, 0.5, 1, 1.25, 1.5, 1.75 and, after the loop, 2.
    boundaries.append(float(i));
    for (int j = 1; j < n; ++j) {
      fraction += step;
      boundaries.append(float(i) + fraction);
    }
  }
  boundaries.append(float(segments));
  return lengths;
}

void BezierLathe::joinStep(M_<Ptr<Node>>& generators, LatheJoin& join) {
  BezierLathe* spare = &madeOnFirstUse(g_effectScratch.reversedBezierLathe);
  // The spare node is kept between calls, so its curve has to be replaced before each solve.
  copyReversedCurve(*this, *spare, true);
  solveWithReversedCopy(generators, *spare, join);
}

// ---------------------------------------------------------------------------
// BezierTape

void BezierTape::apply(M_<Vec3<float>>& list, int) {
  if (table.count == 0) return;
  const float total = tableTotal();
  const bool parameters = g_branchJoinMode == 0;
  for (int i = list.count - 1; i >= 0; --i) {
    Vec3<float>& p = list.data[i];
    if (parameters) {
      const Vec2<float> c = pointAt(lookup(p.y, total));
      // The strip keeps its x; the profile's height becomes y and its radius becomes z.
      p = {p.x, c.y, c.x};
      continue;
    }
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    if (r == 0) {
      p.y = 0;
      continue;
    }
    const float phi = angleAboutY(p.x, p.z, r);
    // The table is keyed by arc length, so equal distances from the axis become equal lengths
    // along the sampled profile.
    const Vec2<float> c = pointAt(lookup(r, total));
    p = {c.x * std::sin(phi), c.y, c.x * std::cos(phi)};
  }
}

float BezierTape::distanceAt(int) {
  return totalLength(segmentLengths);
}

namespace {

// The fraction along the sample step a -> b at which the line through p0 along normal crosses it,
// by the coordinate of the step's larger signed change; 0 when the lines are parallel.
float crossingFraction(const Vec2<float>& p0, const Vec2<float>& normal, const Vec2<float>& a,
                       const Vec2<float>& b) {
  const float ax = b.x - a.x, by = b.y - a.y;
  // p0 + alpha normal = a + beta (ax, by)
  const float det = normal.x * (-by) - normal.y * (-ax);
  if (det == 0) return 0;
  const float rx = a.x - p0.x, ry = a.y - p0.y;
  // Cramer's rule for beta. With a = (0, 0), b = (2, 0), p0 = (0.5, 1) and normal (0, 1), det is 2
  // and beta is 0.25, so the crossing is (0.5, 0) and the result 0.25.
  const float beta = (normal.x * ry - normal.y * rx) / det;
  const Vec2<float> crossing{a.x + beta * ax, a.y + beta * by};
  if (ax < by) return std::fabs((a.y - crossing.y) / by);
  return std::fabs((a.x - crossing.x) / ax);
}

}  // namespace

M_<float>& BezierTape::bandDistances(M_<int>& bands, M_<float>& boundaries, M_<float>& lengths) {
  // Without band counts only the segment lengths are handed back, and boundaries keeps what it
  // held.
  if (bands.count == 0) {
    lengths = segmentLengths;
    return lengths;
  }
  boundaries.resize(0);
  boundaries.append(0);
  int first = 0;
  for (int i = 0; i < nopfs.value.count; ++i) {
    const int n = bands[unsigned(i)];
    const float c = 1.0f / float(n);
    float t = 0;
    for (int j = 1; j < n; ++j) {
      t += c;
      const Vec2<float> p0 = deCasteljau(first, i, t);
      const Vec2<float> p1 = deCasteljau(first, i, t + 0.001f);
      // A short forward difference gives the curve's direction at t; turned by a right angle it is
      // the line whose crossing with the sampled curve marks the ring.
      const Vec2<float> normal{p1.y - p0.y, -(p1.x - p0.x)};
      // The sample at or just before t: segment 1 at t = 0.25 gives k = 1250.
      const int k = kSamplesPerSegment * i + int(std::floor(1000 * t));
      const float g = crossingFraction(p0, normal, samples[unsigned(k)], samples[unsigned(k + 1)]);
      // Table entries lag the samples by one: entry k - 1 is the length up to sample k and entry k
      // the length up to sample k + 1, so g blends between the two ends of the step.
      const float below = table[unsigned(k - 1)];
      boundaries.append(below + g * (table[unsigned(k)] - below));
    }
    // The segment's end is read straight from the table, so the summed steps of t add no rounding
    // to it.
    boundaries.append(table[unsigned(kSamplesPerSegment * (i + 1) - 1)]);
    first += nopfs.value.data[i] - 1;
  }
  lengths = segmentLengths;
  return lengths;
}

void BezierTape::joinStep(M_<Ptr<Node>>& generators, LatheJoin& join) {
  BezierLathe* spare = &madeOnFirstUse(g_effectScratch.reversedBezierTape);
  // The copy is a BezierLathe, not a tape, and takes no segment sizes from here; its update
  // derives them from the reversed flags.
  copyReversedCurve(*this, *spare, false);
  solveWithReversedCopy(generators, *spare, join);
}
