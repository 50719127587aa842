#include "render/seam_normals.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/art.h"
#include "model/quiltex.h"

namespace {

constexpr double kPlaceGrid = 1e-5;
constexpr size_t kMostVerticesOfASeamPlace = 4;

struct Place {
  const NurbsPatch* patch;
  int64_t x, y, z;
  bool operator==(const Place&) const = default;
};

struct PlaceHash {
  size_t operator()(const Place& p) const {
    size_t h = std::hash<const void*>()(p.patch);
    for (int64_t v : {p.x, p.y, p.z}) h = h * 1000003u ^ std::hash<int64_t>()(v);
    return h;
  }
};

int64_t onGrid(float v) {
  return std::llround(double(v) / kPlaceGrid);
}

// One normal, the mean of theirs, for the vertices of a list (linked through next from first).
void shareMeanNormal(M_<Vec3<float>>& normals, const std::vector<int>& next, int first) {
  Vec3<float> sum{0, 0, 0};
  size_t vertices = 0;
  for (int v = first; v >= 0; v = next[size_t(v)], ++vertices) {
    sum.x += normals.data[v].x;
    sum.y += normals.data[v].y;
    sum.z += normals.data[v].z;
  }
  if (vertices < 2 || vertices > kMostVerticesOfASeamPlace) return;
  Vec3<float> mean;
  Vec3<float>::normalize(mean, sum);
  if (mean == Vec3<float>{0, 0, 0}) return;
  for (int v = first; v >= 0; v = next[size_t(v)]) normals.data[v] = mean;
}

void joinPartSeamNormals(Art& part) {
  M_<Vec3<float>>& normals = part.normal.value;
  const M_<Vec3<float>>& points = part.coord.value;
  // The patches are only told apart, never read: an entry may name a patch deleted since the build
  // cycle that recorded it, until the next cycle records the mesh again.
  const M_<NurbsPatch*>& owners = part.vertexPatches.count > 0 ? part.vertexPatches : part.meshedPatches;
  const int count = std::min({owners.count, normals.count, points.count});
  if (count < 2) return;
  // The vertices at each place, as lists through next: the first one found, and the last added.
  std::unordered_map<Place, std::pair<int, int>, PlaceHash> places;
  places.reserve(size_t(count));
  std::vector<int> next(size_t(count), -1);
  for (int i = 0; i < count; ++i) {
    const NurbsPatch* patch = owners.data[i];
    if (!patch) continue;
    const Vec3<float>& p = points.data[i];
    const auto [entry, added] = places.try_emplace(Place{patch, onGrid(p.x), onGrid(p.y), onGrid(p.z)}, i, i);
    if (added) continue;
    next[size_t(entry->second.second)] = i;
    entry->second.second = i;
  }
  for (const auto& [place, ends] : places)
    if (ends.first != ends.second) shareMeanNormal(normals, next, ends.first);
}

}  // namespace

void joinSeamNormals(Quiltex& model) {
  if (model.buildNormals.value || model.surfaceNormals.value) return;
  // An immediate part's normals are saved with it: they stay as computed.
  for (Art* part : model.flatParts)
    if (part->typeId() != ImmediatePart::classTypeId) joinPartSeamNormals(*part);
}
