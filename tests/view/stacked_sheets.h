#pragma once

// Three 5 x 5 quadratic sheets stacked up y (a, b, c at y 0, 4 and 8), joined by the cage at their
// seams: the cage faces of the control-line tools' walks into joined patches.

#include <initializer_list>
#include <utility>

#include "model/triangle.h"
#include "tests/model/patch_model.h"

class StackedSheets : public PatchModel {
 public:
  // Both point lists move (weight 1): the model's points are gathered from the weighted ones.
  static void shiftY(NurbsPatch& patch, float dy) {
    for (Vec3<float>& p : patch.designPoint.value) p.y += dy;
    for (Vec3<float>& p : patch.point.value) p.y += dy;
  }
  // The cage face across the seam where the top row of lower (5 x 5) meets the bottom row of upper,
  // over columns 1 to 3: corners on rows 3 and 1, the seam points in its slots and centre.
  void addSeamFace(NurbsPatch& lower, NurbsPatch& upper) {
    using Entries = std::initializer_list<std::pair<NurbsPatch*, int>>;
    auto run = [&](Entries entries) {
      if (entries.size() == 0) model->cageTable.append(CtrlPolyPoint{});
      for (const auto& [patch, index] : entries)
        model->cageTable.append(CtrlPolyPoint{patch, uint16_t(index), int16_t(entries.size())});
    };
    run({{&lower, 16}, {&lower, 18}, {&upper, 8}, {&upper, 6}});
    run({{&lower, 17}});
    run({{&lower, 23}, {&upper, 3}});
    run({{&upper, 7}});
    run({{&upper, 1}, {&lower, 21}});
    run({{&lower, 22}, {&upper, 2}});
  }
  void stackThree() {
    a = &addPatch("a", 5, 5);
    b = &addPatch("b", 5, 5);
    c = &addPatch("c", 5, 5);
    prepare();
    shiftY(*b, 4);
    shiftY(*c, 8);
    addSeamFace(*a, *b);
    addSeamFace(*b, *c);
  }

  NurbsPatch *a = nullptr, *b = nullptr, *c = nullptr;
};
