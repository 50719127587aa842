#pragma once

// B-spline evaluation kernel: every curve and surface of the program is evaluated here.
//
// The functions work on plain arrays that the caller owns (knot vector, weighted control points,
// weights) and allocate nothing; the basis functions and their difference tables live in fixed
// scratch arrays on the stack. All arithmetic is single precision.
//
// Conventions: n is the index of the last control point (point count - 1), p the degree
// (order - 1), U a knot vector of at least n + p + 2 non-decreasing values, u the parameter. The
// valid range of a curve is [U[p], U[n+1]]. Control points carry their weight already,
// P = (x*w, y*w, z*w); the evaluators divide by the weighted basis sum at the end. A surface grid
// is stored row by row with u varying fastest: column c of row r is entry r * dimU + c.
//
// The kernel trusts its knot vectors: orders, knots and weights are validated where they enter
// the program (checkNurbsCurve in nurbs/knots.h). The degree alone is checked here because the
// scratch arrays bound it.

#include "core/values.h"

// The scratch tables are indexed 1..p, so the degree is limited to 15 (order 16).
inline constexpr int kMaxNurbsDegree = 15;
inline constexpr int kMinNurbsOrder = 2;
inline constexpr int kMaxNurbsOrder = kMaxNurbsDegree + 1;

// The span i with U[i] <= u < U[i+1]; n when u >= U[n+1]; p when u lies below U[p].
int findKnotSpan(int n, int p, const float* U, float u);

// Fills N[0..p] with the p + 1 non-zero basis functions of degree p at u in span i (Cox-de Boor).
// A degree outside 0..kMaxNurbsDegree leaves N untouched and returns false.
bool basisFunctions(int i, float u, int p, const float* U, float* N);

// The span of a parameter and the p + 1 non-zero basis functions there: what one direction of a
// surface point needs. Searches that evaluate several points sharing a parameter keep it.
struct KnotBasis {
  int span = 0;
  float N[kMaxNurbsDegree + 1];
};

// The basis of degree p at u on the knots of n + 1 points; a degree outside 0..kMaxNurbsDegree
// leaves it untouched and returns false.
bool knotBasisAt(int n, int p, const float* U, float u, KnotBasis& basis);

// The surface point of a grid of dimU points a row from the basis of both directions (degrees p and
// q); w may be null for the plain, non-rational sum. nurbsSurfacePoint is this after its checks.
Vec3<float> surfacePointFromBasis(const KnotBasis& bu, int p, const KnotBasis& bv, int q, int dimU,
                                  const Vec3<float>* P, const float* w);

// The basis at u with the first derivative of each function with respect to u: N is knotBasisAt's,
// bit for bit, so points taken from it are the kernel's points.
struct KnotBasisWithDerivative : KnotBasis {
  float dN[kMaxNurbsDegree + 1];
};
bool knotBasisWithDerivativeAt(int n, int p, const float* U, float u, KnotBasisWithDerivative& basis);

// A weighted control point with its weight beside it, (x*w, y*w, z*w, w): the layout the tangent
// sums read four components at a time.
struct alignas(16) HomogeneousPoint {
  float x, y, z, w;
};

// A surface point with the partial derivatives along both knot parameters.
struct SurfacePointAndTangents {
  Vec3<float> point;  // surfacePointFromBasis's point, bit for bit
  Vec3<float> du;     // dS/du of the rational surface
  Vec3<float> dv;     // dS/dv
};
// As surfacePointFromBasis on the same weighted points and weights, held together as homogeneous
// points, with the tangents of the rational surface from the same pass over the points.
SurfacePointAndTangents surfacePointAndTangentsFromBasis(const KnotBasisWithDerivative& bu, int p,
                                                         const KnotBasisWithDerivative& bv, int q, int dimU,
                                                         const HomogeneousPoint* points);

// The mixed derivative d2S/dudv of the rational surface at the point `s` was taken from: where a
// row or a column collapses to one point, the normal is the limit of the tangents' cross product,
// which this derivative gives.
Vec3<float> surfaceTwistFromBasis(const KnotBasisWithDerivative& bu, int p, const KnotBasisWithDerivative& bv,
                                  int q, int dimU, const Vec3<float>* P, const float* w,
                                  const SurfacePointAndTangents& s);

// Curve points from weighted points and their weights. A degree outside 0..kMaxNurbsDegree
// yields a point that is not finite, as a zero weight sum does; callers test the result.
Vec3<float> nurbsCurvePoint3(int n, int p, const float* U, const Vec3<float>* P, const float* w, float u);

// As nurbsCurvePoint3 on 2-D points, except that two control points (n = 1) are blended directly,
// u * P[0] + (1 - u) * P[1], without knots or weights.
Vec2<float> nurbsCurvePoint2(int n, int p, const float* U, const Vec2<float>* P, const float* w, float u);

// Parameters spaced evenly over [u0, u1]: parameter i is u0 + i * (u1 - u0) / divisions for
// i = 0 .. count - 1. A sampler that stops short of u1 takes more divisions than samples.
struct EvenParameters {
  float u0 = 0.0f;
  float u1 = 1.0f;
  int divisions = 1;
  int count = 0;
  float step() const { return (u1 - u0) / float(divisions); }
  float at(int i) const { return u0 + float(i) * step(); }
};

// A whole curve sampled span by span: each knot span is turned once into polynomials of the span's
// own parameter (the weighted points' sum and the weight sum), which every sample in the span then
// evaluates by Horner's rule, a few multiply-adds where a point of its own computes the basis. The
// points are nurbsCurvePoint2's / nurbsCurvePoint3's at the same parameters to float rounding, not
// bit for bit. out receives at.count points. Degrees above kMaxPolynomialSpanDegree (where the power
// form loses precision), empty spans and two-point 2-D curves take the point of its own per sample;
// an unsupported degree gives points that are not finite, as there.
inline constexpr int kMaxPolynomialSpanDegree = 5;
void sampleNurbsCurve2(int n, int p, const float* U, const Vec2<float>* P, const float* w,
                       const EvenParameters& at, Vec2<float>* out);
void sampleNurbsCurve3(int n, int p, const float* U, const Vec3<float>* P, const float* w,
                       const EvenParameters& at, Vec3<float>* out);
// The 2-D curve placed in the plane z = 0 and carried by the affine matrix m as
// Matrix::transformPoint carries a point: the matrix goes into the span polynomials, so carrying
// costs nothing per sample.
void sampleNurbsCurve2Carried(int n, int p, const float* U, const Vec2<float>* P, const float* w,
                              const Matrix& m, const EvenParameters& at, Vec3<float>* out);
// The same samples, but only those whose knot span lies in [firstSpan, lastSpan]; the rest of out stays
// as it is. After control points k0 .. k1 moved, spans k0 .. k1 + p hold every sample they changed, and
// these come out bit for bit as the whole sampling gives them. False, writing nothing, for a curve the
// whole sampler takes point by point (a degree outside 1 .. kMaxPolynomialSpanDegree, n = 1).
bool resampleNurbsCurve2CarriedSpans(int n, int p, const float* U, const Vec2<float>* P, const float* w,
                                     const Matrix& m, const EvenParameters& at, int firstSpan, int lastSpan,
                                     Vec3<float>* out);

// The sound curves' twin: with three control points (n = 2) the result is s * P[0] + (1 - s) * P[1]
// for the caller's fraction s within the current interval; otherwise nurbsCurvePoint2 at u.
Vec2<float> nurbsCurvePoint2Harmonic(int n, int p, const float* U, const Vec2<float>* P, const float* w,
                                     float u, float s);

// The surface point at (u, v) written into result. w may be null: the plain, non-rational sum is
// then taken. Returns false, leaving result untouched, when (u, v) lies outside
// [U[p], U[dimU]] x [V[q], V[dimV]] or an order lies outside 1..kMaxNurbsOrder.
bool nurbsSurfacePoint(const float* U, const float* V, int dimU, int dimV, int orderU, int orderV,
                       const Vec3<float>* P, const float* w, float u, float v, Vec3<float>& result);

// True when every component is a finite number: the test every caller applies before a point is
// handed on as a vertex.
bool isFinitePoint(const Vec3<float>& point);
bool isFinitePoint(const Vec2<float>& point);
