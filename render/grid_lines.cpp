/*
 * Turns a Grid node's square count, spacing and plane flags into the points, colours and indices
 * of one shared line set. rebuildGridLines makes the nodes if needed, refills the three arrays and
 * only then rebuilds the render buffer. The arrays share one layout: with n lines in each of the
 * two families, points 0 to 2n - 1 are the end pairs of the first family and 2n to 4n - 1 those of
 * the second.
 */
#include "render/grid_lines.h"

#include "nodes/appearance.h"
#include "nodes/geometry_data.h"
#include "nodes/grid.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "render/geometry_drawing.h"
#include "render/render_operations.h"

namespace {

const Color3f kGridLineColor{0.5f, 0.5f, 0.5f};
const Color3f kCentreLineColor{0.45f, 0.45f, 0.75f};

}  // namespace

// g_gridLines is made after the other three nodes and stands for them all, so a repeat call keeps
// every node.
void buildGridLines() {
  if (g_gridLines) return;
  g_gridCoord = Ptr<Coordinate>(new Coordinate);
  g_gridColor = Ptr<Color>(new Color);
  g_gridLineSet = Ptr<IndexedLineSet>(new IndexedLineSet);
  g_gridLineSet->coord.value = Ptr<Node>(g_gridCoord.get());
  g_gridLineSet->color.value = Ptr<Node>(g_gridColor.get());
  g_gridLines = Ptr<Shape>(new Shape);
  // The lines draw in their per-point colours; the material only counts for lines without them.
  auto* look = new Appearance;
  look->material.value = Ptr<Node>(new Material);
  g_gridLines->appearance.value = Ptr<Node>(look);
  g_gridLines->geometry.value = Ptr<Node>(g_gridLineSet.get());
}

namespace {

// The end points of line i of each family in the chosen plane; a is the line's offset.
using PlaneLine = void (*)(float a, float h, Vec3<float>* first, Vec3<float>* second);

void xzLines(float a, float h, Vec3<float>* first, Vec3<float>* second) {
  first[0] = {a, 0, -h};
  first[1] = {a, 0, h};
  second[0] = {-h, 0, a};
  second[1] = {h, 0, a};
}
void xyLines(float a, float h, Vec3<float>* first, Vec3<float>* second) {
  first[0] = {a, -h, 0};
  first[1] = {a, h, 0};
  second[0] = {-h, a, 0};
  second[1] = {h, a, 0};
}
void yzLines(float a, float h, Vec3<float>* first, Vec3<float>* second) {
  first[0] = {0, a, -h};
  first[1] = {0, a, h};
  second[0] = {0, -h, a};
  second[1] = {0, h, a};
}

// The xz flag wins over xy, and xy over yz. With none set the result is null and placePoints
// writes nothing.
PlaneLine chosenPlane(const Grid& grid) {
  if (grid.xzPlane.value) return xzLines;
  if (grid.xyPlane.value) return xyLines;
  if (grid.yzPlane.value) return yzLines;
  return nullptr;
}

void placePoints(const Grid& grid, int n, M_<Vec3<float>>& points) {
  PlaneLine plane = chosenPlane(grid);
  if (!plane) return;
  float h = grid.squares.value * grid.scale.value * 0.5f;
  // Offsets start at -h: 4 squares at scale 0.5 give h = 1 and, with n = 5, lines at -1, -0.5, 0,
  // 0.5 and 1.
  for (int i = 0; i < n; ++i) plane(i * grid.scale.value - h, h, &points[unsigned(2 * i)], &points[unsigned(2 * n + 2 * i)]);
}

void colourPoints(int n, M_<Color3f>& colors) {
  colors.resize(4 * n);
  for (int i = 0; i < colors.count; ++i) colors[unsigned(i)] = kGridLineColor;
  // An even number of squares puts a line through the origin in each family.
  if (n % 2 == 0) return;
  // For 2 squares n is 3, and the middle lines own points 2, 3 and 8, 9.
  for (int centre : {n - 1, n, 3 * n - 1, 3 * n}) colors[unsigned(centre)] = kCentreLineColor;
}

// Appends only, so the caller empties the array first. For n = 3 the second family starts with 6,
// 7, -1.
void indexLines(int n, M_<int>& indices) {
  for (int family = 0; family < 2; ++family)
    for (int i = 0; i < n; ++i) indices.append(2 * n * family + 2 * i).append(2 * n * family + 2 * i + 1).append(-1);
}

}  // namespace

void rebuildGridLines(Grid& grid) {
  buildGridLines();
  // One more line than squares closes the last square.
  int n = (grid.squares.value < 1 ? 1 : grid.squares.value) + 1;
  M_<int>& indices = g_gridLineSet->coordIndex.value;
  indices.resize(0);
  M_<Vec3<float>>& points = g_gridCoord->point.value;
  points.resize(4 * n);
  placePoints(grid, n, points);
  colourPoints(n, g_gridColor->color.value);
  indexLines(n, indices);
  rebuildLineSetBuffer(*g_gridLineSet, g_gridLines->renderBuffers);
}
