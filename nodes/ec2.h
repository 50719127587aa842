#pragma once

// The elliptic-arc control curve: 2D control points (x the profile value, y the height) with one
// direction angle per point; consecutive points are joined by an arc of an ellipse that leaves
// the first point along its angle and reaches the next along that one's. In a segment's start
// frame (origin at its first point, +y along its angle) the arc is (G cos t - G, B sin t).
//
// A segment whose fit has no ellipse (a chord along both angles, the fit's 0/0) is the straight
// line between its points, so no point it moves is ever NaN.
//
// EC2 is the mix-in of the nodes that carry such a curve, EC3 that of the one whose segments may
// also turn about their start direction (ECBend). The fits and look-ups are here; the effects
// that use them live with the other coordinate effects.

#include "core/array.h"
#include "core/values.h"

// A 3x3 matrix acting on row vectors (x, y, 1); the identity at construction.
struct Matrix3 {
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  static Matrix3 rotation(double angle);
  static Matrix3 translation(double x, double y);
  static Matrix3 scale(double x, double y);
  // a first, then b.
  Matrix3 operator*(const Matrix3& b) const;
  Vec2<float> apply(double x, double y) const;
};

// One segment of an elliptic-arc curve.
struct S_ECurve {
  Vec2<float> centerOffset;  // the ellipse centre minus the segment's first point
  float spare[2] = {0, 0};
  Matrix3 toUnit;    // curve coordinates to the frame in which the ellipse is the unit circle
  Matrix3 fromUnit;  // and back
  bool straight = false;
};

// The fit of one segment: G and B of the ellipse through (0, 0) with a vertical tangent and
// through the chord end (l, n) of the start frame, meeting there the direction beta. Answers
// false, with G 0 and B the chord length, when no ellipse fits (the segment is a line).
bool fitEllipseSegment(double l, double n, double beta, double& g, double& b);

// The curve of ECScale, ECShift, ECTwist and EvolveCoord.
struct ECurve {
  M_<S_ECurve> segments;  // one per point; entry i serves segment i
  M_<double> semiX;       // G per segment
  M_<double> semiY;       // B per segment
};

// Refits every segment and builds its matrices when the two lists have the same length;
// otherwise the curve keeps what it had.
void rebuildECurve(const M_<float>& tangents, ECurve& curve, const M_<Vec2<float>>& points);
// The last segment i (from the top) with points[i].y <= y <= points[i + 1].y; -1 when none.
int findECurveSegment(const M_<Vec2<float>>& points, float y);
// The profile value (x) of segment i at height y.
float ecurveProfileValue(const ECurve& curve, const M_<Vec2<float>>& points, int i, float y);

// The arc-length form of the lathe generators.
struct LatheECurve {
  M_<double> semiX, semiY;
  M_<float> anglePerLength;  // per segment
  M_<float> length;          // per segment
  M_<float> distance;        // cumulative, one per point, from 0
  M_<char> straight;         // per segment
};

// Nothing when there are no points.
void fitLatheECurve(const M_<Vec2<float>>& points, const M_<float>& tangents, LatheECurve& curve);
// The last segment i with distance[i] <= s <= distance[i + 1]; -1 when none.
int findLatheSegment(const M_<float>& distance, float s);
// The profile point (radius, height) at distance s in segment i; the lists are read checked.
Vec2<float> latheProfilePoint(const LatheECurve& curve, const M_<Vec2<float>>& points,
                              const M_<float>& tangents, int i, float s);

// The three-dimensional curve of ECBend.
struct EC3Curve {
  M_<float> turn;                     // per point: the change of angle from the previous point
  M_<Vec3<float>> chord;              // per point from 1: the chord in the previous segment's frame
  M_<double> semiX, semiY;            // per segment
  M_<float> length;                   // per segment
  M_<float> distance;                 // cumulative, one per point
  M_<float> anglePerLength;           // per segment
  M_<char> straight;                  // per segment
  M_<Matrix> toSegment, fromSegment;  // per point
};

// Runs only when the points and angles agree in number and the twists number one less; sets the
// first point to (0, 0). fromSegment includes toWorld.
void rebuildEC3Curve(M_<Vec2<float>>& points, const M_<float>& tangents, const M_<float>& twists,
                     const Matrix& toWorld, EC3Curve& curve);
// The length of the arc from t = 0 to where it reaches chord height n, as 32 chords.
float ec3ArcLength(double n, double g, double b);

// The semi-axes of a curve's arcs as its last fit left them, one per segment: x signed (its sign
// chooses the side the arc bends to), y not negative.
struct ECurveAxes {
  const M_<double>* semiX = nullptr;
  const M_<double>* semiY = nullptr;
};

class EC2 {
 public:
  virtual ~EC2() = default;
  virtual M_<Vec2<float>>& controlCurvePoints() = 0;
  virtual M_<float>& controlCurveAngles() = 0;
  // None for a curve without a fit of its own.
  virtual ECurveAxes controlCurveAxes() { return {}; }
  // The curve's frame in its part; false for a curve drawn in the part's own frame.
  virtual bool controlCurvePlacement(Vec3<float>& /*location*/, Rotation& /*orientation*/) { return false; }
};

class EC3 : public EC2 {
 public:
  virtual M_<float>& controlCurveTwists() = 0;
};
