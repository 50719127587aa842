// The rectangle operations users wait on, each against a baseline of the same size in the same run:
// regrouping the selected vertices of a million-vertex model against copying its vertices and
// triangles to flat lists and back in a plain loop ("regroup_vs_copy", goal within 3), and the
// control-point pick over 200,000 points against projecting every point once ("pick_vs_projection",
// goal within 2).

#include <benchmark/benchmark.h>

#include "bench/seconds_of.h"
#include "commands/palette_window.h"
#include "commands/vertex_regrouping.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/paint_modes.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "modelling/rectangle_release.h"
#include "nodes/viewpoint.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "ui/window_stack.h"
#include "view/control_point_selection.h"
#include "view/geometry_2d.h"
#include "view/view_camera.h"

namespace {

// A grid part of side x side vertices, two triangles a cell, its vertices split into two groups.
ImmediatePart& addGridPart(Quiltex& model, int side, float x) {
  Ptr<ImmediatePart> part = new ImmediatePart();
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) part->coord.value.append({x + float(c), float(r), 0});
  for (int r = 0; r + 1 < side; ++r)
    for (int c = 0; c + 1 < side; ++c) {
      const int a = r * side + c, b = a + 1, d = a + side, e = d + 1;
      S_Triangle t1, t2;
      t1.corners[0] = {part.get(), a, -1};
      t1.corners[1] = {part.get(), b, -1};
      t1.corners[2] = {part.get(), e, -1};
      t2.corners[0] = {part.get(), a, -1};
      t2.corners[1] = {part.get(), e, -1};
      t2.corners[2] = {part.get(), d, -1};
      part->triangles.append(t1);
      part->triangles.append(t2);
    }
  part->coordGroup.value = M_<int>{side * side / 2};
  part->weight.value = M_<float>{0.5f};
  model.skeleton.value.append(part.get());
  return *part;
}

// Every vertex and triangle of the model out to new flat lists and back, in a plain loop.
size_t copyFlatAndBack(Quiltex& model) {
  M_<Vec3<float>> vertices;
  M_<S_Triangle> triangles;
  for (Art* part : model.flatParts) {
    vertices.appendArray(part->coord.value);
    triangles.appendArray(part->triangles);
  }
  int v = 0, t = 0;
  for (Art* part : model.flatParts) {
    for (Vec3<float>& p : part->coord.value) p = vertices.data[v++];
    for (S_Triangle& triangle : part->triangles) triangle = triangles.data[t++];
  }
  return size_t(v + t);
}

void BM_RegroupVersusFlatCopy(benchmark::State& state) {
  Ptr<Quiltex> model = new Quiltex();
  ImmediatePart* parts[4];
  // Four parts of 500 x 500 vertices: a million vertices, about two million triangles.
  for (int p = 0; p < 4; ++p) parts[p] = &addGridPart(*model, 500, 600.0f * float(p));
  model->rebuildParts();
  model->rebuildVertexUserLists();
  Ptr<PaletteCP> window = new PaletteCP();
  showWindowOnTop(window.get());
  ownershipPaletteMode = true;
  double regroupTotal = 0, copyTotal = 0;
  for (auto _ : state) {
    // A thousand vertices of the second group into the first; later rounds find them there.
    for (int i = 0; i < 1000; ++i) selectedVertices.append(S_VertexIndex{parts[1], 125000 + i, 0});
    const double seconds = secondsOf([&] { regroupSelectedVertices(*parts[1]); });
    copyTotal += secondsOf([&] { benchmark::DoNotOptimize(copyFlatAndBack(*model)); });
    regroupTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["regroup_vs_copy"] = regroupTotal / copyTotal;
  ownershipPaletteMode = false;
  closeWindow(window.get());
  selectedVertices.resize(0);
}

// 80 patches of 51 x 49 points side by side at x = 60 k: 199,920 control points.
void addPatches(Quiltex& model) {
  for (int k = 0; k < 80; ++k) {
    Ptr<NurbsPatch> patch = new NurbsPatch();
    patch->showAll.value = true;
    patch->uJoinEnds.value = false;
    patch->dim.value = {51, 49};
    for (int r = 0; r < 49; ++r)
      for (int c = 0; c < 51; ++c) {
        patch->designPoint.value.append({60.0f * float(k) + float(c), float(r), 0});
        patch->weight.value.append(1);
      }
    makeQuadraticBezierSplineKnots(patch->uKnot.value, 51);
    makeQuadraticBezierSplineKnots(patch->vKnot.value, 49);
    patch->weightPoints();
    model.build.value.append(patch.get());
  }
  model.rebuildBuildLists();
}

// Every design point projected once and tested against the rectangle, in a plain loop.
int countPointsInside(Quiltex& model) {
  int inside = 0;
  for (NurbsPatch* patch : model.patches)
    for (const Vec3<float>& p : patch->designPoint.value) {
      Vec3<float> q;
      Matrix::transformPoint(q, cachedCameraMatrix, p.x, p.y, p.z);
      inside += isViewPointInSelectionRectangle(q.x, q.y);
    }
  return inside;
}

void BM_PickVersusProjection(benchmark::State& state) {
  Ptr<Quiltex> model = new Quiltex();
  addPatches(*model);
  cachedCameraMatrix = Matrix{};
  const unsigned char savedPerspective = perspectiveView;
  perspectiveView = 0;
  double pickTotal = 0, loopTotal = 0;
  for (auto _ : state) {
    selectedControlPoints.resize(0);
    selectionRectangle = {-1, 30, 0, 2400, -1, 0};  // about half the points
    const double seconds = secondsOf([&] { pickControlPoints(*model); });
    loopTotal += secondsOf([&] { benchmark::DoNotOptimize(countPointsInside(*model)); });
    pickTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["pick_vs_projection"] = pickTotal / loopTotal;
  state.counters["selected"] = double(selectedControlPoints.count);
  selectedControlPoints.resize(0);
  perspectiveView = savedPerspective;
}

BENCHMARK(BM_RegroupVersusFlatCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PickVersusProjection)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
