#pragma once

// Points gathered by place: those within a tolerance of a place (on every axis) are found in the
// grid cells round it instead of by a scan over all of them. A cell is as wide as the tolerance, so
// points that near lie in neighbouring cells.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/values.h"

class PlaceGrid {
 public:
  explicit PlaceGrid(float tolerance) : tolerance_(tolerance) {}

  void add(const Vec3<float>& place, int id) { cells_[cellOf(place)].push_back(Entry{place, id}); }

  // Each id added within the tolerance of the place: cell after cell round it, and within a cell in
  // the order they were added.
  template <class Visit>
  void forEachNear(const Vec3<float>& place, Visit visit) const {
    const Cell centre = cellOf(place);
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const auto cell = cells_.find(Cell{centre.x + dx, centre.y + dy, centre.z + dz});
          if (cell == cells_.end()) continue;
          for (const Entry& entry : cell->second)
            if (near(entry.place, place)) visit(entry.id);
        }
  }

  bool holdsNear(const Vec3<float>& place) const {
    bool found = false;
    forEachNear(place, [&found](int) { found = true; });
    return found;
  }

 private:
  struct Cell {
    int64_t x, y, z;
    bool operator==(const Cell&) const = default;
  };
  struct CellHash {
    size_t operator()(const Cell& c) const {
      return size_t(c.x * 73856093) ^ size_t(c.y * 19349663) ^ size_t(c.z * 83492791);
    }
  };
  struct Entry {
    Vec3<float> place;
    int id;
  };

  Cell cellOf(const Vec3<float>& p) const {
    return {int64_t(std::floor(p.x / tolerance_)), int64_t(std::floor(p.y / tolerance_)),
            int64_t(std::floor(p.z / tolerance_))};
  }
  bool near(const Vec3<float>& a, const Vec3<float>& b) const {
    return std::fabs(a.x - b.x) <= tolerance_ && std::fabs(a.y - b.y) <= tolerance_ &&
           std::fabs(a.z - b.z) <= tolerance_;
  }

  float tolerance_;
  std::unordered_map<Cell, std::vector<Entry>, CellHash> cells_;
};
