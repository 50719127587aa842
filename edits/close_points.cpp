/*
 * Sorts points into hashed grid cells once, then answers each query from the cells around it. Hash
 * hits are only candidates: isClose decides.
 */
#include "edits/close_points.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps the cast to int64_t defined and leaves room for the neighbour offsets.
constexpr double kGridLimit = 1e12;

uint64_t cellKey(int64_t x, int64_t y, int64_t z) {
  uint64_t key = uint64_t(x) * 0x9E3779B97F4A7C15ull;
  key ^= uint64_t(y) + 0x7F4A7C159E3779B9ull + (key << 6) + (key >> 2);
  key ^= uint64_t(z) + 0x94D049BB133111EBull + (key << 6) + (key >> 2);
  return key;
}

}  // namespace

// Holds a reference to points, so the list must outlive this object and stay unchanged. A zero,
// negative or NaN range builds nothing.
ClosePoints::ClosePoints(const M_<Vec3<float>>& points, float range) : points(points), range(range) {
  if (!(range > 0)) return;
  for (int i = 0; i < points.count; ++i) {
    int64_t cell[3];
    if (cellOf(points.data[i], cell))
      cells[cellKey(cell[0], cell[1], cell[2])].push_back(i);
    else
      loose.push_back(i);
  }
}

bool ClosePoints::cellOf(const Vec3<float>& p, int64_t cell[3]) const {
  const double c[3] = {double(p.x) / range, double(p.y) / range, double(p.z) / range};
  for (int k = 0; k < 3; ++k) {
    // Written as a negation so that NaN is refused too.
    if (!(std::fabs(c[k]) < kGridLimit)) return false;
    cell[k] = int64_t(std::floor(c[k]));
  }
  return true;
}

bool ClosePoints::isClose(const Vec3<float>& a, const Vec3<float>& b) const {
  return std::fabs(a.x - b.x) < range && std::fabs(a.y - b.y) < range && std::fabs(a.z - b.z) < range;
}

void ClosePoints::near(const Vec3<float>& p, std::vector<int>& out) const {
  out.clear();
  if (!(range > 0)) return;
  for (int i : loose)
    if (isClose(p, points.data[i])) out.push_back(i);
  int64_t cell[3];
  if (!cellOf(p, cell)) {
    for (int i = 0; i < points.count; ++i)
      if (isClose(p, points.data[i])) out.push_back(i);
  } else {
    // A difference below one range shifts the cell index by at most one: with range 2, 3.9 is in
    // cell 1 and 5.8 in cell 2.
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dz = -1; dz <= 1; ++dz) {
          auto found = cells.find(cellKey(cell[0] + dx, cell[1] + dy, cell[2] + dz));
          if (found == cells.end()) continue;
          for (int i : found->second)
            if (isClose(p, points.data[i])) out.push_back(i);
        }
  }
  // Colliding keys or the full scan can list an index twice; unique needs duplicates adjacent.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}
