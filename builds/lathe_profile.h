#pragma once

// What the lathes share about their weighted control points: the file holds the weighted points,
// every update derives the design points, and the control panel edits one element at a time (the
// element the lathe's element index 0 names).

#include "core/array.h"
#include "core/values.h"

class NurbsPatch;
class Stem;

inline Vec2<float> scaledPoint(const Vec2<float>& p, float s) {
  return {p.x * s, p.y * s};
}
inline Vec3<float> scaledPoint(const Vec3<float>& p, float s) {
  return {p.x * s, p.y * s, p.z * s};
}

// The design point of a weighted one; a weight of 0 keeps the weighted value.
template <class Point>
Point unweighted(const Point& weighted, float weight) {
  return weight == 0.0f ? weighted : scaledPoint(weighted, 1 / weight);
}

// After a weight edit: weighted point i from its design point and its new weight.
template <class Point>
void reweightElement(M_<Point>& weighted, const M_<Point>& design, const M_<float>& weights, int i) {
  weighted[unsigned(i)] = scaledPoint(design[unsigned(i)], weights[unsigned(i)]);
}

// After a design edit: weighted point i from the new design point i and its weight (1 without
// weights).
template <class Point>
void takeDesignElement(M_<Point>& weighted, const M_<Point>& newDesign, const M_<float>& weights, int i) {
  const float w = weights.count == 0 ? 1.0f : weights[unsigned(i)];
  weighted[unsigned(i)] = scaledPoint(newDesign[unsigned(i)], w);
}

// The lathe's Stem: the first of its patch's stem list; a patch without one throws the list.
Stem& latheStem(NurbsPatch& patch);
