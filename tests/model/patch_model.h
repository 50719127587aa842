#pragma once

// A model made of NurbsPatch builds with Stems for the tests: flat or curved patches of weight 1
// whose knots are of the quadratic (or cubic) Bezier-spline kind, each tessellated by one Stem into a
// part of the model, their points gathered into the model's cp and cw.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "model/cage_stitching.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "tests/model/model_fixture.h"

class PatchModel : public ModelFixture {
 public:
  using Height = std::function<float(int column, int row)>;

  // An nU x nV patch of design points (column, row, height) appended to the build list; order 3
  // (quadratic spline knots for odd counts, integer clamped ones for even counts) or 4 (cubic spline
  // knots, counts 3k + 1). A patch of a derived class (ColorPatch) when one is named.
  template <class PatchClass = NurbsPatch>
  PatchClass& addPatch(const char* name, int nU, int nV, Height height = nullptr, int order = 3) {
    Ptr<PatchClass> patch = new PatchClass();
    patch->name = name;
    patch->uJoinEnds.value = false;
    patch->showAll.value = true;
    patch->dim.value = {float(nU), float(nV)};
    patch->order.value = {float(order), float(order)};
    for (int r = 0; r < nV; ++r)
      for (int c = 0; c < nU; ++c) {
        patch->designPoint.value.append({float(c), float(r), height ? height(c, r) : 0.0f});
        patch->weight.value.append(1);
      }
    makeKnots(patch->uKnot.value, nU, order);
    makeKnots(patch->vKnot.value, nV, order);
    patch->weightPoints();
    model->build.value.append(patch.get());
    return *patch;
  }

  // A Stem of staves x bands cells over the whole (u, v) square, into the part, in the patch's list.
  Stem& addStem(NurbsPatch& patch, Art& part, int staves, int bands) {
    Ptr<Stem> stem = new Stem();
    stem->staves.value = M_<int>{staves};
    stem->bands.value = M_<int>{bands};
    stem->xDistance.value = M_<float>{1};
    stem->yDistance.value = M_<float>{1};
    stem->height.value = M_<float>{0, 1};
    stem->xCentred.value = false;
    stem->part.value.append(&part);
    patch.stem.value.append(stem.get());
    return *stem;
  }

  static void makeKnots(M_<float>& knots, int count, int order) {
    if (order == 4)
      makeCubicBezierSplineKnots(knots, count);
    else if (count % 2 == 1)
      makeQuadraticBezierSplineKnots(knots, count);
    else
      makeIntegerClampedKnots(count, knots);
  }

  // Rounded to a thousandth: points at one place have one key.
  static std::tuple<long, long, long> placeKey(const Vec3<float>& p) {
    return {std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000)};
  }

  // After the points are gathered: points at one place share one control point and the whole cage
  // is stitched from them, as a modelled cage of joined patches is.
  void stitchCoincidentPoints() {
    std::map<std::tuple<long, long, long>, int> first;
    for (NurbsPatch* patch : model->patches)
      for (int i = 0; i < patch->point.value.count; ++i) {
        const auto found = first.try_emplace(placeKey(patch->point.value[unsigned(i)]), patch->cpIndex.value[unsigned(i)]);
        patch->cpIndex.value[unsigned(i)] = found.first->second;
      }
    for (NurbsPatch* patch : model->patches) patch->inCage = true;
    model->rebuildCageVertexTable();
    stitchWholeCage(*model);
    model->linkMirrorPartners();
  }

  // Registers the builds, gathers their points into cp and cw and places the parts.
  void prepare() {
    model->rebuildParts();
    model->rebuildBuildLists();
    model->gatherControlPoints();
    for (NurbsPatch* patch : model->patches) patch->regenerate();
  }
};
