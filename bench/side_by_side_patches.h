#pragma once

// A model of `count` flat side-by-side patches of side x side points with quadratic spline knots, each
// sharing its first column's place with the last column of the one before.

#include "model/quiltex.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

inline Ptr<Quiltex> sideBySidePatches(int count, int side) {
  Ptr<Quiltex> model = new Quiltex();
  for (int p = 0; p < count; ++p) {
    Ptr<NurbsPatch> patch = new NurbsPatch();
    patch->dim.value = {float(side), float(side)};
    for (int r = 0; r < side; ++r)
      for (int c = 0; c < side; ++c) {
        const Vec3<float> point{float(p * (side - 1) + c), float(r), 0};
        patch->designPoint.value.append(point);
        patch->point.value.append(point);
        patch->weight.value.append(1);
      }
    makeQuadraticBezierSplineKnots(patch->uKnot.value, side);
    makeQuadraticBezierSplineKnots(patch->vKnot.value, side);
    model->build.value.append(patch.get());
  }
  model->rebuildBuildLists();
  return model;
}
