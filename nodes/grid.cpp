/*
 * Applies edits to the reference grid's settings and snaps points to it. A setting method stores
 * its value if it is acceptable and then rebuilds the line geometry through the renderer. Snapping
 * carries a point into the grid's own frame, rounds it there and carries it back. A result that is
 * not finite is dropped, so the caller's point survives a grid with unusable sizes.
 */
#include "nodes/grid.h"

#include <cmath>

#include "core/layer_operations.h"


namespace {

// Stores all three flags before the single rebuild, so the lines are built from one consistent
// choice.
void choosePlane(Grid& grid, bool xz, bool xy, bool yz) {
  grid.xzPlane.value = xz;
  grid.xyPlane.value = xy;
  grid.yzPlane.value = yz;
  grid.rebuildLines();
}

}  // namespace

void Grid::chooseXzPlane(const bool&) {
  choosePlane(*this, true, false, false);
}

void Grid::chooseXyPlane(const bool&) {
  choosePlane(*this, false, true, false);
}

void Grid::chooseYzPlane(const bool&) {
  choosePlane(*this, false, false, true);
}

// The argument is ignored: setting the field to TRUE twice ends where it began.
void Grid::flipPolar(const bool&) {
  polar.value = !polar.value;
  rebuildLines();
}

namespace {

bool isGridSize(float size) {
  return std::isfinite(size) && size >= Grid::kSmallestSize;
}

bool isFinitePoint(const Vec3<float>& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// A refused size, such as 0.00005 or infinity, leaves the old one in place, and the lines are
// rebuilt all the same.
void Grid::setScale(const float& size) {
  if (isGridSize(size)) scale.value = size;
  rebuildLines();
}

void Grid::setSubSquares(const int& count) {
  if (count >= 1) subSquares.value = count;
  rebuildLines();
}

void Grid::setRadius(const float& size) {
  if (isGridSize(size)) radius.value = size;
  rebuildLines();
}

namespace {

// Adding 0.5 before floor sends ties upward: with step 0.5, 0.25 becomes 0.5 but -0.25 becomes 0.
float nearestMultiple(float value, float step) {
  return step * std::floor(value / step + 0.5f);
}

}  // namespace

float Grid::step() const {
  return scale.value / float(subSquares.value);
}

// Points in and out of the grid's frame: p x T(-position) x R(orientation)^-1 and back.
Vec3<float> Grid::toFrame(const Vec3<float>& p) const {
  const Vec3<float>& o = position.value;
  return orientation.value.inverse().rotateVector({p.x - o.x, p.y - o.y, p.z - o.z});
}

Vec3<float> Grid::fromFrame(const Vec3<float>& p) const {
  const Vec3<float> turned = orientation.value.rotateVector(p);
  const Vec3<float>& o = position.value;
  return {turned.x + o.x, turned.y + o.y, turned.z + o.z};
}

// Rounding happens on the grid's axes, but xDim, yDim and zDim pick world coordinates after the
// way back. The polar branch does not consult them.
void Grid::snapPoint(Vec3<float>& point) const {
  if (!snap.value) return;
  if (polar.value) {
    Vec3<float> snapped = point;
    polarSnap(snapped);
    if (isFinitePoint(snapped)) point = snapped;
    return;
  }
  const float h = step();
  Vec3<float> p = toFrame(point);
  p = fromFrame({nearestMultiple(p.x, h), nearestMultiple(p.y, h), nearestMultiple(p.z, h)});
  if (!isFinitePoint(p)) return;
  if (xDim.value) point.x = p.x;
  if (yDim.value) point.y = p.y;
  if (zDim.value) point.z = p.z;
}

void Grid::snapPoint2D(Vec2<float>& point) const {
  if (!snap.value) return;
  const Vec2<float> snapped{nearestMultiple(point.x, step()), nearestMultiple(point.y, step())};
  if (std::isfinite(snapped.x) && std::isfinite(snapped.y)) point = snapped;
}

void Grid::polarSnap(Vec3<float>& point) const {
  Vec3<float> p = toFrame(point);
  // The plane's two coordinates, in order, and the third.
  float* first = &p.x;
  float* second = &p.y;
  float* third = &p.z;
  // The xz plane is tested first, so it wins when several flags are TRUE.
  if (xzPlane.value) {
    second = &p.z;
    third = &p.y;
  } else if (yzPlane.value) {
    first = &p.y;
    second = &p.z;
    third = &p.x;
  } else if (!xyPlane.value) {
    point = fromFrame(p);
    return;
  }
  constexpr float kTwoPi = 6.28318530717958647692f;
  const float r = std::sqrt(*first * *first + *second * *second);
  const float theta = r <= 0.000001f ? 0.0f : std::atan2(*second, *first);
  const float directions = float(squares.value * subSquares.value);
  // With 16 squares and 2 sub-squares there are 32 directions, so an angle of 0.3 gives
  // floor(2.03) = 2 and becomes 2/32 of a turn, about 0.393.
  const float snappedTheta = std::floor(directions * theta / kTwoPi + 0.5f) * kTwoPi / directions;
  const float snappedR = nearestMultiple(r, radius.value * scale.value / float(subSquares.value));
  *third = nearestMultiple(*third, step());
  *first = snappedR * std::cos(snappedTheta);
  *second = snappedR * std::sin(snappedTheta);
  point = fromFrame(p);
}

// The renderer builds the grid's line buffer (render/grid_lines.cpp).
void Grid::rebuildLines() {
  layerOperation(g_layerOperations.rebuildGridLines)(*this);
}
