// The poly-edit commands users wait on, each against a baseline of the same size in the same run:
// the layered-triangle deletion of a 100,000-triangle part against one hashing pass over its
// triangles ("layered_vs_hash", goal within 3), and the nearest vertex on the screen in a model of a
// million triangles against projecting every corner in a plain loop ("nearest_vs_projection", goal
// within 2).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "bench/seconds_of.h"
#include "model/quiltex.h"
#include "modelling/poly_edit.h"

namespace {

void addTriangle(Art& part, int a, int b, int c) {
  S_Triangle t;
  t.corners[0] = {&part, a, -1};
  t.corners[1] = {&part, b, -1};
  t.corners[2] = {&part, c, -1};
  part.triangles.append(t);
}

// A grid of side x side vertices over [-1, 1] in a part of the model, two triangles a cell, facing
// the viewer.
ImmediatePart& addGridPart(Quiltex& model, int side, float depth) {
  Ptr<ImmediatePart> part = new ImmediatePart();
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c)
      part->coord.value.append({-1 + 2 * float(c) / float(side - 1), -1 + 2 * float(r) / float(side - 1), depth});
  for (int r = 0; r + 1 < side; ++r)
    for (int c = 0; c + 1 < side; ++c) {
      const int a = r * side + c, b = a + 1, d = a + side, e = d + 1;
      addTriangle(*part, a, b, e);
      addTriangle(*part, a, e, d);
    }
  model.skeleton.value.append(part.get());
  return *part;
}

using Key = std::array<std::pair<const Art*, int>, 3>;
struct KeyHash {
  size_t operator()(const Key& key) const {
    size_t hash = 0;
    for (const auto& [owner, vertex] : key) hash = hash * 1000003u ^ (std::hash<const Art*>()(owner) + size_t(vertex));
    return hash;
  }
};

// One pass that hashes every triangle's sorted vertices.
size_t hashTriangles(const Art& part) {
  std::unordered_set<Key, KeyHash> seen;
  seen.reserve(size_t(part.triangles.count));
  for (const S_Triangle& t : part.triangles) {
    Key key;
    for (int k = 0; k < 3; ++k) key[size_t(k)] = {t.corners[k].owner, t.corners[k].vertex};
    std::sort(key.begin(), key.end());
    seen.insert(key);
  }
  return seen.size();
}

void BM_LayeredDeletionVersusHashing(benchmark::State& state) {
  Ptr<Quiltex> model = new Quiltex();
  // 2 x 220 x 220 triangles, every twentieth laid again with the other winding: about 100,000.
  ImmediatePart& part = addGridPart(*model, 221, 0);
  const int cells = part.triangles.count;
  for (int t = 0; t < cells; t += 20) {
    const S_Triangle& laid = part.triangles.data[t];
    addTriangle(part, laid.corners[0].vertex, laid.corners[2].vertex, laid.corners[1].vertex);
  }
  model->rebuildParts();
  model->rebuildVertexUserLists();
  const M_<S_Triangle> triangles = part.triangles;
  double deleteTotal = 0, hashTotal = 0;
  for (auto _ : state) {
    part.triangles = triangles;
    const double seconds = secondsOf([&] { benchmark::DoNotOptimize(deleteLayeredTrianglesOf(*model)); });
    part.triangles = triangles;
    hashTotal += secondsOf([&] { benchmark::DoNotOptimize(hashTriangles(part)); });
    deleteTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["layered_vs_hash"] = deleteTotal / hashTotal;
  state.counters["triangles"] = double(triangles.count);
}

// Every corner projected to the view plane and its distance to p, in a plain loop.
float nearestCornerDistance(Quiltex& model, Vec2<float> p) {
  float best = INFINITY;
  for (Art* part : model.flatParts)
    for (const S_Triangle& t : part->triangles)
      for (const S_Corner& corner : t.corners) {
        const Vec3<float>& v = corner.owner->coord.value.data[corner.vertex];
        Vec3<float> q;
        Matrix::transformPoint(q, corner.owner->worldMatrix, v.x, v.y, v.z);
        best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
      }
  return best;
}

void BM_NearestScreenVertexVersusProjection(benchmark::State& state) {
  Ptr<Quiltex> model = new Quiltex();
  // 16 parts of 2 x 176 x 176 triangles, about a million; the searched vertex lies off the grid, so
  // no triangle lies under it and every corner is tested.
  for (int p = 0; p < 16; ++p) addGridPart(*model, 177, -0.01f * float(p));
  Ptr<ImmediatePart> lone = new ImmediatePart();
  lone->coord.value.append({3, 3, 0});
  model->skeleton.value.append(lone.get());
  model->rebuildParts();
  model->recomputeWorldMatrices();
  if (!findNearestScreenVertex(*lone, 0, false)) {
    state.SkipWithError("no nearest vertex found");
    return;
  }
  double nearestTotal = 0, loopTotal = 0;
  for (auto _ : state) {
    const double seconds = secondsOf([&] { benchmark::DoNotOptimize(findNearestScreenVertex(*lone, 0, false)); });
    loopTotal += secondsOf([&] { benchmark::DoNotOptimize(nearestCornerDistance(*model, {3, 3})); });
    nearestTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["nearest_vs_projection"] = nearestTotal / loopTotal;
}

// Every triangle copied into a new list, one at a time.
M_<S_Triangle> copyTriangles(const Art& part) {
  M_<S_Triangle> copy;
  for (const S_Triangle& t : part.triangles) copy.append(t);
  return copy;
}

void BM_SideDeletionVersusCopy(benchmark::State& state) {
  Ptr<Quiltex> model = new Quiltex();
  // 2 x 223 x 223 triangles, about 100,000; the right half goes.
  ImmediatePart& part = addGridPart(*model, 224, 0);
  model->rebuildParts();
  model->rebuildVertexUserLists();
  model->recomputeWorldMatrices();
  const M_<S_Triangle> triangles = part.triangles;
  const M_<Vec3<float>> points = part.coord.value;
  double deleteTotal = 0, copyTotal = 0;
  for (auto _ : state) {
    part.triangles = triangles;
    part.coord.value = points;
    model->rebuildVertexUserLists();
    const double seconds = secondsOf([&] { part.deleteTrianglesWithXAtLeast(-0.0001f); });
    if (part.triangles.count == triangles.count || part.triangles.count == 0) {
      state.SkipWithError("the deletion did not split the part");
      return;
    }
    part.triangles = triangles;
    copyTotal += secondsOf([&] { benchmark::DoNotOptimize(copyTriangles(part)); });
    deleteTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["side_delete_vs_copy"] = deleteTotal / copyTotal;
  state.counters["triangles"] = double(triangles.count);
}

BENCHMARK(BM_LayeredDeletionVersusHashing)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestScreenVertexVersusProjection)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SideDeletionVersusCopy)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
