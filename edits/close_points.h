#pragma once

// Finding points that lie within a range of each other in x, in y and in z (|a - b| < range in each),
// through a grid of cells one range wide, so a search over two point lists grows with the number of
// close pairs rather than with the product of the list lengths. Points too far out for the grid (or
// a range too small for their size) are compared with every point instead.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/array.h"
#include "core/values.h"

class ClosePoints {
 public:
  ClosePoints(const M_<Vec3<float>>& points, float range);

  // The indices of the points within range of p, ascending.
  void near(const Vec3<float>& p, std::vector<int>& out) const;

 private:
  bool cellOf(const Vec3<float>& p, int64_t cell[3]) const;
  bool isClose(const Vec3<float>& a, const Vec3<float>& b) const;

  const M_<Vec3<float>>& points;
  float range;
  std::unordered_map<uint64_t, std::vector<int>> cells;
  // Points the grid cannot place; compared with every query.
  std::vector<int> loose;
};
