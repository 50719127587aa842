#include "core/layer_operations.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

void NurbsLine::update() {
  const int n = point.value.count;
  dim.value = {float(n), 1};
  if (vKnot.value.count == 0) {
    const bool weightsFit = weight.value.count == n;
    if (!weightsFit) {
      weight.value.resize(n);
      for (float& w : weight.value) w = 1;
    }
    // A file holds a line's design points (its writer exchanges them with the weighted ones), so
    // the points read are the design points and the weighted ones follow from the weights.
    designPoint.value = point.value;
    weightPoints();
    const int oldColours = color.value.count;
    color.value.resize(n);
    for (int i = oldColours; i < n; ++i) color.value.data[i] = Color3f{1, 1, 1};
    vKnot.value = M_<float>{0, 0, 0, .25f, .25f, .5f, .5f, .75f, .75f, 1, 1, 1};
  }
  if (uKnot.value.count == 0) makeIntegerClampedKnots(n, uKnot.value);
  regenerate();
}

// Listing the line in its model and laying its shape are the model's and the builds' work.
void NurbsLine::registerWithModel(Quiltex& model) {
  layerOperation(g_layerOperations.registerLineWithModel)(*this, model);
}

void NurbsLine::doBuild() {
  layerOperation(g_layerOperations.buildNurbsLine)(*this);
}
