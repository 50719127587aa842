/*
 * Turns a NURBS line into a coloured polyline in the one line shape its model holds for all its
 * lines. buildNurbsLine finds or makes that shape, takes the parameter range from the knots, and
 * hands over to tessellateNurbsLine, which samples the curve and has blendLineColours fill in the
 * matching colours. Every call appends, so the shape must be emptied before a new round of lines
 * or the old polylines stay. Points and colours share one numbering and have to grow and shrink
 * together.
 */
#include "builds/nurbs_line_build.h"

#include "builds/build_operations.h"
#include "core/debug_log.h"
#include "model/quiltex.h"
#include "nodes/appearance.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

Coordinate* coordinatesOf(IndexedLineSet& lines) {
  return dynamic_cast<Coordinate*>(lines.coord.value.get());
}

Color* coloursOf(IndexedLineSet& lines) {
  return dynamic_cast<Color*>(lines.color.value.get());
}

Color3f blend(const Color3f& from, const Color3f& to, float s) {
  return {to.r * s + from.r * (1 - s), to.g * s + from.g * (1 - s), to.b * s + from.b * (1 - s)};
}

// Keeps the step count within 1..kMaxLineSteps and logs each correction: 0 draws with 1, 5000 with
// 1024. The lower bound gives a three-point line at least its two end vertices.
int clampedSteps(const NurbsLine& line) {
  const int steps = line.steps.value;
  if (steps >= 1 && steps <= kMaxLineSteps) return steps;
  const int used = steps < 1 ? 1 : kMaxLineSteps;
  appendDebugLog(String("NurbsLine ") + line.name + ": steps " + String(steps) + " draws " + String(used));
  return used;
}

}  // namespace

// A null shape also gives none, since dynamic_cast passes null through.
IndexedLineSet* lineSetOf(Node* shape) {
  auto* holder = dynamic_cast<Shape*>(shape);
  return holder ? dynamic_cast<IndexedLineSet*>(holder->geometry.value.get()) : nullptr;
}

void emptyLineShape(Node* shape) {
  IndexedLineSet* lines = lineSetOf(shape);
  if (!lines) return;
  if (Coordinate* points = coordinatesOf(*lines)) points->point.value.resize(0);
  if (Color* colours = coloursOf(*lines)) colours->color.value.resize(0);
  lines->coordIndex.value.resize(0);
}

// Both Coordinate and Color are needed, because tessellateNurbsLine draws nothing when either is
// absent.
Node* newLineShape() {
  auto* shape = new Shape();
  Ptr<Appearance> appearance = new Appearance();
  appearance->material.set(new Material());
  shape->appearance.set(appearance.get());
  Ptr<IndexedLineSet> lines = new IndexedLineSet();
  lines->coord.set(new Coordinate());
  lines->color.set(new Color());
  shape->geometry.set(lines.get());
  return shape;
}

void blendLineColours(int pointCount, int steps, const M_<Color3f>& colours, int first, M_<Color3f>& out) {
  int next = first;
  for (int r = 0; r + 1 < pointCount; ++r) {
    const Color3f& c0 = colours[unsigned(r)];
    const Color3f& c1 = colours[unsigned(r + 1)];
    // The halved end spans make the colours match the vertex count: 4 points at 8 steps give 4 + 8
    // + 4 entries and the final one, 17 = (4 - 2) * 8 + 1. With three points both spans are
    // halves.
    const int k = (r == 0 || r == pointCount - 2) ? steps >> 1 : steps;
    // Dividing by k + 1 keeps s below 1, so the next control colour first appears as the start of
    // its own span; k = 4 gives 0, 0.2, 0.4, 0.6.
    for (int j = 0; j < k; ++j) out[unsigned(next++)] = blend(c0, c1, float(j) / float(k + 1));
  }
  out[unsigned(next)] = colours[unsigned(colours.count - 1)];
}

void tessellateNurbsLine(const M_<Vec3<float>>& designPoints, const M_<Vec3<float>>& weightedPoints,
                         const M_<float>& weights, const M_<Color3f>& colours, const M_<float>& knots,
                         float first, float last, int degree, IndexedLineSet& lines, int steps) {
  const int d = weightedPoints.count;
  if (d < 2) return;
  Coordinate* coordinates = coordinatesOf(lines);
  Color* vertexColours = coloursOf(lines);
  if (!coordinates || !vertexColours) return;
  // These checks come before the lists grow, so a line refused here leaves the earlier polylines
  // untouched. Two points are joined directly and need no valid knots.
  if (weights.count < d) throw &weights;
  if (designPoints.count < d) throw &designPoints;
  if (d > 2 && checkSplineDirection(float(degree + 1), d, knots.data, knots.count) != SplineFault::none)
    throw &knots;

  M_<Vec3<float>>& points = coordinates->point.value;
  M_<Color3f>& pointColours = vertexColours->color.value;
  // Vertices already in the shape belong to earlier lines; this line's entries and indices start
  // at m.
  const int m = points.count;
  const int t = d == 2 ? 2 : (d - 2) * steps + 1;
  points.resize(m + t);
  pointColours.resize(m + t);
  if (d == 2) {
    points[unsigned(m)] = designPoints[0u];
    pointColours[unsigned(m)] = colours[0u];
    pointColours[unsigned(m + 1)] = colours[1u];
  } else {
    // Stops one short of t, so p stays short of last; the closing vertex is copied from the last
    // design point below instead of being evaluated at the end of the range.
    for (int w = 0; w + 1 < t; ++w) {
      const float p = first + (float(w) / float(t)) * (last - first);
      points[unsigned(m + w)] =
          nurbsCurvePoint3(d - 1, degree, knots.data, weightedPoints.data, weights.data, p);
    }
    blendLineColours(d, steps, colours, m, pointColours);
  }
  points[unsigned(m + t - 1)] = designPoints[unsigned(d - 1)];
  for (int i = m; i < points.count; ++i) lines.coordIndex.value.append(i);
  // The -1 ends this polyline; without it the next line's first vertex would be joined to this
  // one's last.
  lines.coordIndex.value.append(-1);
  lines.built = 0;
  coordinates->built = 0;
  vertexColours->built = 0;
}

// ---------------------------------------------------------------------------
// NurbsLine

void buildNurbsLine(NurbsLine& line) {
  auto* owner = dynamic_cast<Quiltex*>(line.model);
  if (!owner) return;
  // Made by the first line that needs it, then shared by the model's later lines.
  if (!owner->lineShape) owner->lineShape = newLineShape();
  IndexedLineSet* lines = lineSetOf(owner->lineShape.get());
  if (!lines) return;
  const M_<Color3f> colours = line.color.value;
  const M_<float>& knots = line.uKnot.value;
  // For clamped knots these are the two ends of the curve: 0, 0, 0, 1, 2, 2, 2 at degree 2 gives
  // entries 2 and 5, so 0 to 2.
  tessellateNurbsLine(line.designPoint.value, line.point.value, line.weight.value, colours, knots,
                      knots[unsigned(line.uDegree)], knots[unsigned(knots.count - line.uDegree)], line.uDegree,
                      *lines, clampedSteps(line));
}
