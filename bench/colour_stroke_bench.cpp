// One brush step (paintColourStroke) on a part of about a million triangles against a plain loop
// that projects the same corners through the same matrix and blends the same colours, in the same
// run. The counter "stroke_vs_loop" is stroke time / loop time: 1.5 or less meets the goal.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/seconds_of.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/triangle.h"
#include "nodes/paint_tools.h"
#include "nodes/viewpoint.h"
#include "render/model_drawing.h"
#include "render/renderer.h"
#include "view/colour_painting.h"
#include "view/hover_state.h"
#include "view/vertex_pick.h"
#include "view/view_camera.h"

namespace {

constexpr int kSide = 708;  // 2 x 707 x 707 triangles: about a million

// A grid over [-1, 1] x [-1, 1], one colour per vertex, in a scene with a brush and a palette.
struct PaintScene {
  Ptr<Quiltex> model = new Quiltex();
  Ptr<Part> part = new Part();
  Ptr<ColorEffect> colours = new ColorEffect();
  Ptr<Brush> brush = new Brush();

  PaintScene() {
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) {
        part->coord.value.append({-1 + 2 * float(c) / (kSide - 1), -1 + 2 * float(r) / (kSide - 1), 0});
        colours->color.value.append(Color3f{1, 1, 1});
      }
    for (int r = 0; r + 1 < kSide; ++r)
      for (int c = 0; c + 1 < kSide; ++c) {
        const int a = r * kSide + c, b = a + 1, d = a + kSide, e = d + 1;
        addTriangle(a, b, e);
        addTriangle(a, e, d);
      }
    part->effect.set(colours.get());
    model->skeleton.value.append(part.get());
    model->rebuildParts();
    model->resolvePartEffects();
    currentScene = new Scene();
    currentScene->brush.set(brush.get());
    currentPalette = new Palette();
    currentPalette->color.value = {1, 0, 0};
    perspectiveView = 0;
    cachedCameraMatrix = worldToViewMatrix(*currentScene);
    indexModelVerticesForPicking(*model);
    mouseViewPosition = {0.1f, -0.2f, 0};
  }
  ~PaintScene() {
    currentScene.release();
    currentPalette.release();
  }
  void addTriangle(int a, int b, int c) {
    S_Triangle t;
    t.corners[0] = {part.get(), a, a};
    t.corners[1] = {part.get(), b, b};
    t.corners[2] = {part.get(), c, c};
    part->triangles.append(t);
  }
  // A fresh stroke: the start colours and no coverage yet.
  void startStroke() {
    for (Color3f& c : colours->color.value) c = {1, 1, 1};
    brush->strokeColors = colours->color.value;
    brush->strokeWeights.resize(colours->color.value.count);
    for (float& w : brush->strokeWeights) w = 0;
  }
};

// The same corners through the camera and the part's group matrix, blended by the same falloff.
void plainStrokeLoop(PaintScene& scene) {
  Matrix toView;
  Matrix::multiply(toView, pickMatrices.data[0], cachedCameraMatrix);
  const Brush& brush = *scene.brush;
  const float outer = brush.radius.value, inner = (1 - brush.fade.value) * outer, a = brush.opacity.value;
  const Color3f paint = currentPalette->color.value;
  M_<Color3f>& colours = scene.colours->color.value;
  const M_<S_Triangle>& triangles = scene.part->triangles;
  for (int t = triangles.count - 1; t >= 0; --t) {
    for (int k = 2; k >= 0; --k) {
      const S_Corner& corner = triangles.data[t].corners[k];
      const Vec3<float>& v = g_modelPickVertices.data[corner.vertex];
      Vec3<float> view;
      Matrix::transformPoint(view, toView, v.x, v.y, v.z);
      const float d = std::hypot(view.x - mouseViewPosition.x, view.y - mouseViewPosition.y);
      if (d > outer) continue;
      const float w = d <= inner ? a : a * (1 - (d - inner) / (outer - inner));
      const int c = corner.effectIndex;
      if (!(scene.brush->strokeWeights.data[c] < w)) continue;
      const Color3f& s = scene.brush->strokeColors.data[c];
      colours.data[c] = {(1 - w) * s.r + w * paint.r, (1 - w) * s.g + w * paint.g, (1 - w) * s.b + w * paint.b};
      scene.brush->strokeWeights.data[c] = w;
    }
  }
}

void BM_ColourStrokeStep(benchmark::State& state) {
  PaintScene scene;
  double strokeTotal = 0, loopTotal = 0;
  for (auto _ : state) {
    scene.startStroke();
    const double seconds = secondsOf([&] { benchmark::DoNotOptimize(paintColourStroke(*scene.part, *scene.model)); });
    scene.startStroke();
    loopTotal += secondsOf([&] { plainStrokeLoop(scene); });
    benchmark::ClobberMemory();
    strokeTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["stroke_vs_loop"] = strokeTotal / loopTotal;
  state.counters["triangles"] = double(scene.part->triangles.count);
}

}  // namespace

BENCHMARK(BM_ColourStrokeStep)->UseManualTime()->Unit(benchmark::kMillisecond);
