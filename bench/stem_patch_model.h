#pragma once

// A model of bicubic patches side by side, each tessellated by a Stem of cells x cells into a part of
// its own, with the kernel (nurbsSurfacePoint) evaluating the same (u, v) points of its patches: the
// baseline the build cycle and the drag steps are timed against.

#include <cmath>
#include <vector>

#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

// A Stem of cells x cells over the whole (u, v) square of its patch, into the part.
inline Ptr<Stem> wholeSquareStem(int cells, Art& part) {
  Ptr<Stem> stem = new Stem();
  stem->staves.value = M_<int>{cells};
  stem->bands.value = M_<int>{cells};
  stem->xDistance.value = M_<float>{1};
  stem->yDistance.value = M_<float>{1};
  stem->height.value = M_<float>{0, 1};
  stem->xCentred.value = false;
  stem->part.value.append(&part);
  return stem;
}

struct StemPatchModel {
  static constexpr int kCells = 24;  // staves and bands of each Stem: 25 x 25 vertices a patch
  static constexpr int kVerticesPerPatch = (kCells + 1) * (kCells + 1);

  Ptr<Quiltex> model = new Quiltex();
  std::vector<NurbsPatch*> patches;

  explicit StemPatchModel(int count) {
    for (int p = 0; p < count; ++p) addPatch(p);
    model->rebuildParts();
    model->rebuildBuildLists();
    model->gatherControlPoints();
    for (NurbsPatch* patch : patches) patch->regenerate();
  }

  // Every generated (u, v) of the patch evaluated by the kernel, in order from out[k].
  static void evaluateWithKernel(const NurbsPatch& patch, std::vector<Vec3<float>>& out, size_t k = 0) {
    const float* U = patch.uKnot.value.data;
    const float* V = patch.vKnot.value.data;
    for (int r = 0; r <= kCells; ++r)
      for (int c = 0; c <= kCells; ++c)
        nurbsSurfacePoint(U, V, 4, 4, 4, 4, patch.point.value.data, patch.weight.value.data, float(c) / kCells,
                          float(r) / kCells, out[k++]);
  }

  // The same for every patch, each patch's points in order.
  void evaluateWithKernel(std::vector<Vec3<float>>& out) const {
    size_t k = 0;
    for (NurbsPatch* patch : patches) {
      evaluateWithKernel(*patch, out, k);
      k += kVerticesPerPatch;
    }
  }

 private:
  void addPatch(int p) {
    Ptr<NurbsPatch> patch = new NurbsPatch();
    patch->uJoinEnds.value = false;
    patch->showAll.value = true;
    patch->order.value = {4, 4};
    patch->dim.value = {4, 4};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        patch->designPoint.value.append(
            {float(c + 4 * p), float(r), 0.3f * std::sin(0.9f * float(c + p)) * std::cos(0.7f * float(r))});
        patch->weight.value.append(1.0f + 0.25f * float((r + c) % 3));
      }
    makeCubicBezierSplineKnots(patch->uKnot.value, 4);
    makeCubicBezierSplineKnots(patch->vKnot.value, 4);
    patch->weightPoints();
    Ptr<Part> part = new Part();
    patch->stem.value.append(wholeSquareStem(kCells, *part).get());
    model->skeleton.value.append(part.get());
    model->build.value.append(patch.get());
    patches.push_back(patch.get());
  }
};
