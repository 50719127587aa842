#include "modelling/extrusion_split.h"

#include "model/quiltex.h"
#include "modelling/patch_split.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

void checkNetBeforeCut(NurbsPatch& patch) {
  const int u = wholeCount(patch.dim.value.x), v = wholeCount(patch.dim.value.y);
  const int n = u * v;
  if (patch.point.value.count != n) throw &patch.point.value;
  if (patch.weight.value.count != n) throw &patch.weight.value;
  if (patch.cpIndex.value.count != n) throw &patch.cpIndex.value;
  classifyKnotVector(patch.uKnot.value, u);
}

Ptr<NurbsPatch> splitPatchForExtrusion(NurbsPatch& patch, int n, M_<Ptr<Node>>* list, int position,
                                       bool insert) {
  checkNetBeforeCut(patch);
  M_<ControlPoint> remap;
  Ptr<NurbsPatch> copy = splitPatchAtColumnShared(patch, n, list, position, insert, remap);
  if (auto* model = dynamic_cast<Quiltex*>(patch.model)) model->retargetCageRunPoints(patch, remap);
  return copy;
}
