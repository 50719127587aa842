// A patch's side of its model's cage display: the patch transform, the colours and polylines of its
// net, the screen positions of its shown points, the front-facing pass of the backface mode and the
// iso-curve pieces drawn along the cage edges.

#include <algorithm>

#include "core/edit_mode.h"
#include "core/editor_state.h"
#include "nurbs/cage_display.h"
#include "nurbs/grid_lines.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

CageDisplayState g_cageDisplay;
EDITOR_STATE(g_cageDisplay)

namespace {

constexpr Color3f kShownPointColor{0, 1, 1};
constexpr Color3f kDerivedPointColor{0, 1, 0};

bool isQuadraticSpline(const M_<float>& knots, int pointCount) {
  return classifyKnotVector(knots, pointCount) == kQuadraticBezierSplineKnots;
}

struct Grid {
  int u = 0;
  int v = 0;
  bool splineU = false;
  bool splineV = false;
};

Grid gridOf(NurbsPatch& patch) {
  Grid g{int(patch.dim.value.x), int(patch.dim.value.y)};
  g.splineU = isQuadraticSpline(patch.uKnot.value, g.u);
  g.splineV = isQuadraticSpline(patch.vKnot.value, g.v);
  return g;
}

// The polylines of a net: rows `rows` through `alongRows`, then columns `columns` through
// `alongColumns`. A joined patch's rows are rings: from column nU - 2 round through the odd columns.
struct NetPlan {
  M_<int> rows, alongRows, columns, alongColumns;
};

// What a net's lines depend on; patches alike in it share one plan.
struct NetShape {
  int u = -1, v = -1;
  bool splineU = false, splineV = false, joined = false, inCage = false;
  bool operator==(const NetShape&) const = default;
};

// The last net plan and the last projected lines made, each with the shape it was made for: the next
// patch of that shape takes them as they are (scratch; a reset only makes them again).
struct NetPlanCache {
  NetShape planShape;
  NetPlan plan;
  NetShape linesShape;
  ShownGrid lines;
};
NetPlanCache g_netPlanCache;
EDITOR_STATE(g_netPlanCache)

NetShape shapeOf(NurbsPatch& patch, const Grid& g) {
  return {g.u, g.v, g.splineU, g.splineV, patch.uJoinEnds.value, patch.inCage};
}

NetPlan makeNetPlan(NurbsPatch& patch, const Grid& g) {
  NetPlan plan;
  const bool inCage = patch.inCage;
  if (patch.uJoinEnds.value && g.splineV && !inCage) {
    if (g.v == 1) {
      plan.rows = M_<int>{0};
      plan.alongRows = gridSpan(0, g.u - 1);
      return plan;
    }
    plan.rows = oddLines(g.v, true, true);
    plan.alongRows = oddLines(g.u, true, true);
    plan.columns = oddLinesBelow(g.u);
    plan.alongColumns = gridSpan(0, g.v - 1);
    return plan;
  }
  if (patch.uJoinEnds.value && inCage) {
    if (g.v < 4) return plan;
    plan.rows = g.splineV ? oddLinesBelow(g.v - 1) : gridSpan(1, g.v - 2);
    plan.alongRows = plan.columns = oddLinesBelow(g.u - 1);
    plan.alongColumns = gridSpan(1, g.v - 2);
    return plan;
  }
  if (patch.uJoinEnds.value) {
    plan.rows = gridSpan(0, g.v - 1);
    plan.alongRows.append(g.u - 2);
    plan.alongRows.appendArray(oddLinesBelow(g.u));
    plan.columns = oddLinesBelow(g.u);
    plan.alongColumns = gridSpan(0, g.v - 1);
    return plan;
  }
  auto cross = [&](M_<int> rows, M_<int> columns) {
    plan.rows = plan.alongColumns = rows;
    plan.columns = plan.alongRows = columns;
  };
  if (g.splineV) {
    if (!inCage && g.v == 1) {
      plan.rows = M_<int>{0};
      plan.alongRows = gridSpan(0, g.u - 1);
    } else if (!inCage) {
      cross(oddLines(g.v, true, true), oddLines(g.u, true, true));
    } else if (g.u >= 4 && g.v >= 4) {
      cross(oddLinesBelow(g.v - 1), oddLinesBelow(g.u - 1));
    }
    return plan;
  }
  if (g.splineU) {
    if (!inCage)
      cross(gridSpan(0, g.v - 1), oddLines(g.u, true, true));
    else if (g.v >= 4)
      cross(gridSpan(1, g.v - 2), oddLinesBelow(g.u - 1));
    return plan;
  }
  if (!inCage)
    cross(gridSpan(0, g.v - 1), gridSpan(0, g.u - 1));
  else if (g.u >= 4 && g.v >= 4)
    cross(gridSpan(1, g.v - 2), gridSpan(1, g.u - 2));
  return plan;
}

// Appends one polyline; with a mask only the segments whose two ends are flagged, each unbroken
// stretch of them a polyline of its own.
void appendPolyline(const M_<int>& indices, M_<int>& coordIndex, const M_<bool>* visible) {
  if (!indices.count) return;
  if (!visible) {
    coordIndex.appendArray(indices);
    coordIndex.append(-1);
    return;
  }
  bool open = false;
  for (int i = 0; i + 1 < indices.count; ++i) {
    const int a = indices[unsigned(i)], b = indices[unsigned(i + 1)];
    if ((*visible)[unsigned(a)] && (*visible)[unsigned(b)]) {
      if (!open) coordIndex.append(a);
      coordIndex.append(b);
      open = true;
    } else if (open) {
      coordIndex.append(-1);
      open = false;
    }
  }
  if (open) coordIndex.append(-1);
}

// The plan of the patch's net, made again only when the patch's shape differs from the last one.
const NetPlan& netPlan(NurbsPatch& patch) {
  NetPlanCache& cache = g_netPlanCache;
  const Grid g = gridOf(patch);
  const NetShape shape = shapeOf(patch, g);
  if (!(shape == cache.planShape)) {
    cache.plan = makeNetPlan(patch, g);
    cache.planShape = shape;
  }
  return cache.plan;
}

// The rows and columns whose points a patch without showAll projects for picking (none for a
// patch of neither joined ends nor v splines), kept for the next patch of the same shape.
const ShownGrid& projectedLines(NurbsPatch& patch, const Grid& g) {
  NetShape& lastShape = g_netPlanCache.linesShape;
  ShownGrid& last = g_netPlanCache.lines;
  const NetShape shape = shapeOf(patch, g);
  if (shape == lastShape) return last;
  lastShape = shape;
  last = ShownGrid{};
  if (patch.uJoinEnds.value) {
    last.rows = g.v == 1 ? M_<int>{0} : g.splineV ? oddLines(g.v, true, true) : gridSpan(0, g.v - 1);
    last.columns = g.v == 1 ? gridSpan(1, g.u - 1) : oddLinesBelow(g.u);
  } else if (g.splineV) {
    last.rows = g.v == 1 ? M_<int>{0} : oddLines(g.v, true, true);
    last.columns = g.v == 1 ? gridSpan(0, g.u - 1) : oddLines(g.u, true, true);
  }
  return last;
}

void writePlan(NurbsPatch& patch, const NetPlan& plan, M_<int>& coordIndex, const M_<bool>* visible) {
  const int first = patch.firstPointIndex, nU = int(patch.dim.value.x);
  if (!visible) {
    // Sized once and written through a pointer: appending one by one reloads the count after every
    // index written, as an index might be the count itself.
    const int start = coordIndex.count;
    coordIndex.grow(plan.rows.count * (plan.alongRows.count + 1) + plan.columns.count * (plan.alongColumns.count + 1));
    int* out = coordIndex.data + start;
    for (int r : plan.rows) {
      for (int c : plan.alongRows) *out++ = first + r * nU + c;
      *out++ = -1;
    }
    for (int c : plan.columns) {
      for (int r : plan.alongColumns) *out++ = first + r * nU + c;
      *out++ = -1;
    }
    return;
  }
  M_<int> line;
  for (int r : plan.rows) {
    line.resize(0);
    for (int c : plan.alongRows) line.append(first + r * nU + c);
    appendPolyline(line, coordIndex, visible);
  }
  for (int c : plan.columns) {
    line.resize(0);
    for (int r : plan.alongColumns) line.append(first + r * nU + c);
    appendPolyline(line, coordIndex, visible);
  }
}

// Every design point through the patch transform into its Coordinate entry. A run that fits the
// entries is written with the matrix held apart (the points' stores cannot change it); one that does
// not writes from the last point down to the first entry missing, which throws the entries.
void writeTransformedPoints(NurbsPatch& patch, CageLineArrays& out) {
  const M_<Vec3<float>>& points = patch.designPoint.value;
  const int first = patch.firstPointIndex;
  if (first < 0 || first + points.count > out.points.count) {
    for (int i = points.count - 1; i >= 0; --i) {
      const Vec3<float>& p = points[unsigned(i)];
      Matrix::transformPoint(out.points[unsigned(first + i)], patch.matrix, p.x, p.y, p.z);
    }
    return;
  }
  const Matrix m = patch.matrix;
  const float* e = m.m;
  Vec3<float>* to = out.points.data + first;
  for (int i = points.count - 1; i >= 0; --i) {
    const Vec3<float> p = points.data[i];
    to[i] = {p.x * e[0] + p.y * e[4] + p.z * e[8] + e[12], p.x * e[1] + p.y * e[5] + p.z * e[9] + e[13],
             p.x * e[2] + p.y * e[6] + p.z * e[10] + e[14]};
  }
}

bool showsRed(NurbsPatch& patch) {
  return g_cageDisplay.objectsPicked && patch.object.value;
}

// The full view's colours: every point green, the shown ones cyan; a picked object all red.
void colourFullView(NurbsPatch& patch, M_<Color3f>& colors) {
  const bool red = showsRed(patch);
  const int first = patch.firstPointIndex, nU = int(patch.dim.value.x);
  for (int i = patch.designPoint.value.count - 1; i >= 0; --i)
    colors[unsigned(first + i)] = red ? kPickedObjectCageColor : kDerivedPointColor;
  const ShownGrid shown = shownControlPoints(patch);
  for (int r : shown.rows)
    for (int c : shown.columns) colors[unsigned(first + r * nU + c)] = red ? kPickedObjectCageColor : kShownPointColor;
}

void writeNetWith(NurbsPatch& patch, CageLineArrays& out, bool backface, bool fullView) {
  writeTransformedPoints(patch, out);
  if (fullView) colourFullView(patch, out.colors);
  if (!patch.cage.value) return;
  writePlan(patch, netPlan(patch), out.coordIndex, backface ? &g_cageDisplay.visible : nullptr);
}

// projectWithCachedViewMatrix for the points of one patch, the matrix copied once: stored screen
// points could be its elements for all the compiler knows, and it would read them again for each.
struct ScreenProjection {
  Matrix view = g_cageDisplay.viewMatrix;

  Vec2<float> operator()(const Vec3<float>& p) const {
    const float* e = view.m;
    return {p.x * e[0] + p.y * e[4] + p.z * e[8] + e[12], p.x * e[1] + p.y * e[5] + p.z * e[9] + e[13]};
  }
};

void setScreenPoint(NurbsPatch& patch, int index, const ScreenProjection& project) {
  const Vec3<float>& p = patch.designPoint.value[unsigned(index)];
  g_cageDisplay.screenPoints[unsigned(patch.firstPointIndex + index)] = project(p);
}

void flag(NurbsPatch& patch, int r, int c) {
  g_cageDisplay.visible[unsigned(patch.firstPointIndex + r * int(patch.dim.value.x) + c)] = true;
}

void flagQuad(NurbsPatch& patch, int r0, int c0, int r1, int c1, bool insideOut) {
  const int first = patch.firstPointIndex, nU = int(patch.dim.value.x);
  auto at = [&](int r, int c) { return first + r * nU + c; };
  float cx, cy;
  if (insideOut)
    markFrontFacingQuadEdges(at(r0, c0), at(r1, c0), at(r1, c1), at(r0, c1), g_cageDisplay.screenPoints,
                             g_cageDisplay.visible, cx, cy);
  else
    markFrontFacingQuadEdges(at(r0, c0), at(r0, c1), at(r1, c1), at(r1, c0), g_cageDisplay.screenPoints,
                             g_cageDisplay.visible, cx, cy);
}

// The design point at normalised (u, v) appended to the line set as one more polyline point.
void appendCurvePoint(NurbsPatch& patch, CageLineArrays& out, float u, float v) {
  out.coordIndex.append(out.points.count);
  out.points.append(patch.pointAtUV(u, v));
}

// The position of iso line e of a direction of `spans` Bezier spans: the border, a span's middle.
float isoLinePosition(int e, int spans) {
  if (e <= 0) return 0;
  if (e > spans) return 1;
  return (float(e) - 0.5f) / float(spans);
}

// One span of the iso-curve along row line e (alongU) or column line e: the line's position across,
// then the steps 4s - 2 .. 4s + 2 of the span along.
void appendIsoCurve(NurbsPatch& patch, CageLineArrays& lines, int e, int segment, bool alongU) {
  const int spansU = int(patch.dim.value.x) / 2, spansV = int(patch.dim.value.y) / 2;
  const int spansAlong = alongU ? spansU : spansV;
  if (spansAlong < 1) return;
  const float across = isoLinePosition(e, alongU ? spansV : spansU);
  const int steps = 4 * spansAlong;
  for (int i = std::max(0, 4 * segment - 2); i <= std::min(steps, 4 * segment + 2); ++i) {
    const float along = float(i) / float(steps);
    appendCurvePoint(patch, lines, alongU ? along : across, alongU ? across : along);
  }
  lines.coordIndex.append(-1);
}

}  // namespace

Vec2<float> projectWithCachedViewMatrix(const Vec3<float>& p) {
  Vec3<float> view;
  Matrix::transformPoint(view, g_cageDisplay.viewMatrix, p.x, p.y, p.z);
  return {view.x, view.y};
}

ShownGrid shownControlPoints(NurbsPatch& patch) {
  const Grid g = gridOf(patch);
  ShownGrid shown;
  const bool inCage = patch.inCage;
  auto set = [&](M_<int> rows, M_<int> columns) {
    shown.rows = rows;
    shown.columns = columns;
    return shown;
  };
  if (patch.showAll.value) return set(gridSpan(0, g.v - 1), gridSpan(0, g.u - 1));
  if (patch.uJoinEnds.value) {
    if (inCage) return set(gridSpan(1, g.v - 2), oddLinesBelow(g.u - 1));
    if (g.v == 1) return set(M_<int>{0}, gridSpan(1, g.u - 2));
    return set(gridSpan(0, g.v - 1), oddLinesBelow(g.u));
  }
  if (g.splineV) {
    if (inCage) return set(oddLinesBelow(g.v - 1), oddLinesBelow(g.u - 1));
    if (g.v == 1) return set(M_<int>{0}, gridSpan(0, g.u - 1));
    return set(oddLines(g.v, true, true), oddLines(g.u, true, true));
  }
  if (g.splineU) {
    if (inCage) return set(gridSpan(1, g.v - 2), oddLinesBelow(g.u - 1));
    if (g.u == 1) return set(gridSpan(0, g.v - 1), M_<int>{0});
    return set(gridSpan(0, g.v - 1), oddLinesBelow(g.u));
  }
  if (inCage) return set(gridSpan(1, g.v - 2), gridSpan(1, g.u - 2));
  return set(gridSpan(0, g.v - 1), gridSpan(0, g.u - 1));
}

void refreshControlNet(NurbsPatch& patch, CageLineArrays& lines, int mode) {
  patch.matrix.setTransform(patch.translation.value, patch.rotation.value, patch.scale.value);
  if (mode & kKnotCageViewModeBit) {
    patch.writeControlNetLinesByKnots(lines, g_cageDisplay.objectsPicked);
    return;
  }
  if (patch.showAll.value) {
    patch.writeControlNetLines(lines, g_cageDisplay.objectsPicked);
    return;
  }
  const Color3f color = showsRed(patch) ? kPickedObjectCageColor : kShownPointColor;
  for (int i = patch.designPoint.value.count - 1; i >= 0; --i)
    lines.colors[unsigned(patch.firstPointIndex + i)] = color;
  const bool backface = mode & kBackfaceSelectModeBit;
  const bool full = g_cageDisplay.showAllControlPoints;
  if (backface && full)
    writeVisibleNetAll(patch, lines);
  else if (backface)
    writeVisibleNet(patch, lines);
  else if (full)
    writeNetAll(patch, lines);
  else
    writeNet(patch, lines);
}

void writeNet(NurbsPatch& patch, CageLineArrays& lines) { writeNetWith(patch, lines, false, false); }
void writeVisibleNet(NurbsPatch& patch, CageLineArrays& lines) { writeNetWith(patch, lines, true, false); }
void writeNetAll(NurbsPatch& patch, CageLineArrays& lines) { writeNetWith(patch, lines, false, true); }
void writeVisibleNetAll(NurbsPatch& patch, CageLineArrays& lines) { writeNetWith(patch, lines, true, true); }

void projectControlPoints(NurbsPatch& patch) {
  const Grid g = gridOf(patch);
  const ScreenProjection project;
  if (patch.showAll.value || g_cageDisplay.showAllControlPoints) {
    for (int i = patch.designPoint.value.count - 1; i >= 0; --i) setScreenPoint(patch, i, project);
    return;
  }
  const ShownGrid& projected = projectedLines(patch, g);
  for (int r : projected.rows)
    for (int c : projected.columns) setScreenPoint(patch, r * g.u + c, project);
}

void flagFrontFacingCage(NurbsPatch& patch) {
  if (!patch.cage.value) return;
  const Grid g = gridOf(patch);
  if (g.v == 1) {
    for (int c = 0; c < g.u; ++c) flag(patch, 0, c);
    return;
  }
  if (!g.splineV) return;
  const bool insideOut = patch.effectiveInsideOut();
  if (patch.inCage) {
    for (int r = 1; r <= g.v - 4; r += 2)
      for (int c = 1; c <= g.u - 4; c += 2) flagQuad(patch, r, c, r + 2, c + 2, insideOut);
    return;
  }
  M_<int> bands{0};
  if (g.v - 2 > 0) bands.append(g.v - 2);
  for (int r : bands)
    for (int c = 1; c <= g.u - 4; c += 2) flagQuad(patch, r, c, r + 1, c + 2, insideOut);
}

void appendRowIsoCurve(NurbsPatch& patch, CageLineArrays& lines, int rowLine, int segment) {
  appendIsoCurve(patch, lines, rowLine, segment, true);
}

void appendColumnIsoCurve(NurbsPatch& patch, CageLineArrays& lines, int columnLine, int segment) {
  appendIsoCurve(patch, lines, columnLine, segment, false);
}
