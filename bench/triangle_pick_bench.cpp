// The triangle pick of a model of a million triangles (pickModelTriangles) against a brute-force
// world-space ray-triangle test (Moller-Trumbore, the ray from the eye through the mouse) over the
// very same triangles, in the same run. The counter "pick_vs_ray" is pick time / ray time.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/seconds_of.h"
#include "core/pick_data.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/triangle.h"
#include "nodes/viewpoint.h"
#include "view/triangle_pick.h"
#include "view/view_camera.h"

namespace {

constexpr int kParts = 16;
constexpr int kSide = 177;  // 2 x 176 x 176 triangles a part: about a million in all

// Parts of a fine grid over [-1, 1] x [-1, 1], each part one depth further back.
struct GridModel {
  Ptr<Quiltex> model = new Quiltex();
  M_<Ptr<Part>> parts;

  GridModel() {
    for (int p = 0; p < kParts; ++p) {
      Ptr<Part> part = new Part();
      const float depth = -float(p) * 0.01f;
      for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
          part->coord.value.append({-1 + 2 * float(c) / (kSide - 1), -1 + 2 * float(r) / (kSide - 1), depth});
      for (int r = 0; r + 1 < kSide; ++r)
        for (int c = 0; c + 1 < kSide; ++c) {
          const int a = r * kSide + c, b = a + 1, d = a + kSide, e = d + 1;
          addTriangle(*part, a, b, e);
          addTriangle(*part, a, e, d);
        }
      model->flatParts.append(part.get());
      parts.append(part);
    }
  }
  static void addTriangle(Part& part, int a, int b, int c) {
    S_Triangle t;
    t.corners[0] = {&part, a, -1};
    t.corners[1] = {&part, b, -1};
    t.corners[2] = {&part, c, -1};
    part.triangles.append(t);
  }
};

Vec3<float> worldCorner(const S_Corner& corner) {
  const Vec3<float>& p = corner.owner->coord.value.data[corner.vertex];
  Vec3<float> world;
  Matrix::transformPoint(world, corner.owner->worldMatrix, p.x, p.y, p.z);
  return world;
}

// The nearest hit of the ray origin + t dir over every triangle (both faces), by Moller-Trumbore.
float nearestRayHit(Quiltex& model, Vec3<float> origin, Vec3<float> dir) {
  float nearest = INFINITY;
  for (int p = 0; p < model.flatParts.count; ++p) {
    const Art& part = *model.flatParts.data[p];
    for (int t = 0; t < part.triangles.count; ++t) {
      const S_Triangle& tri = part.triangles.data[t];
      const Vec3<float> v0 = worldCorner(tri.corners[0]), v1 = worldCorner(tri.corners[1]),
                        v2 = worldCorner(tri.corners[2]);
      const Vec3<float> e1{v1.x - v0.x, v1.y - v0.y, v1.z - v0.z}, e2{v2.x - v0.x, v2.y - v0.y, v2.z - v0.z};
      const Vec3<float> h{dir.y * e2.z - dir.z * e2.y, dir.z * e2.x - dir.x * e2.z, dir.x * e2.y - dir.y * e2.x};
      const float a = e1.x * h.x + e1.y * h.y + e1.z * h.z;
      if (std::fabs(a) < 1e-12f) continue;
      const float f = 1 / a;
      const Vec3<float> s{origin.x - v0.x, origin.y - v0.y, origin.z - v0.z};
      const float u = f * (s.x * h.x + s.y * h.y + s.z * h.z);
      if (u < 0 || u > 1) continue;
      const Vec3<float> q{s.y * e1.z - s.z * e1.y, s.z * e1.x - s.x * e1.z, s.x * e1.y - s.y * e1.x};
      const float v = f * (dir.x * q.x + dir.y * q.y + dir.z * q.z);
      if (v < 0 || u + v > 1) continue;
      const float distance = f * (e2.x * q.x + e2.y * q.y + e2.z * q.z);
      if (distance > 0 && distance < nearest) nearest = distance;
    }
  }
  return nearest;
}

void BM_TrianglePickVersusRayTest(benchmark::State& state) {
  GridModel grid;
  cachedCameraMatrix = Matrix{};
  perspectiveView = 0;
  mouseViewPosition = {0.1234f, -0.4321f, 0};
  const Vec3<float> origin{mouseViewPosition.x, mouseViewPosition.y, 10}, dir{0, 0, -1};

  pickedNode = nullptr;
  pickModelTriangles(*grid.model);
  const float rayDepth = 10 - nearestRayHit(*grid.model, origin, dir);
  if (!pickedNode || std::fabs(pickDepth - rayDepth) > 1e-5f) {
    state.SkipWithError("the pick and the ray test disagree on the nearest hit");
    return;
  }

  double pickTotal = 0, rayTotal = 0;
  for (auto _ : state) {
    const double seconds = secondsOf([&] {
      pickedNode = nullptr;
      pickModelTriangles(*grid.model);
      benchmark::DoNotOptimize(pickDepth);
    });
    rayTotal += secondsOf([&] { benchmark::DoNotOptimize(nearestRayHit(*grid.model, origin, dir)); });
    pickTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["pick_vs_ray"] = pickTotal / rayTotal;
  state.counters["triangles"] = double(kParts) * 2 * (kSide - 1) * (kSide - 1);
  pickedNode = nullptr;
}

BENCHMARK(BM_TrianglePickVersusRayTest)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
