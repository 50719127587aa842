#pragma once

// The control net of a surface of revolution made of rational quadratic arcs about the y axis, as
// the shape builds write it.

#include "builds/shape_build.h"
#include "builds/sphere_torus_builds.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

// Writes a columns x rows net: profile(j, rowWeight, rho, y) gives row j's ring (radius rho at height
// y) and weight; each design point is mapped by m, its weight is the row's times the ring's, and the
// weighted points follow. dim and both knot vectors (quadratic Bezier-spline) are set to match.
template <class Profile>
void writeRevolvedNet(NurbsPatch& patch, int columns, int rows, const Matrix& m, Profile profile) {
  patch.dim.value = {float(columns), float(rows)};
  patch.designPoint.value.resize(columns * rows);
  patch.weight.value.resize(columns * rows);
  M_<RingColumn> ring;
  fillRingColumns(ring, columns);
  Vec3<float>* design = patch.designPoint.value.data;
  float* weight = patch.weight.value.data;
  for (int j = 0; j < rows; ++j) {
    double rowWeight = 1, rho = 0, y = 0;
    profile(j, rowWeight, rho, y);
    const RingRow row = ringRow(ring, float(rho), float(y));
    for (int k = 0; k < columns; ++k) {
      const RingColumn& column = ring.data[k];
      design[j * columns + k] = ringPoint(column, row);
      weight[j * columns + k] = float(rowWeight) * column.weight;
    }
  }
  Matrix::transformPoints(m, patch.designPoint.value);
  patch.weightPoints();
  makeQuadraticBezierSplineKnots(patch.uKnot.value, columns);
  makeQuadraticBezierSplineKnots(patch.vKnot.value, rows);
}
