#include "view/patch_point_mirror.h"

#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_net.h"

namespace {

// Point `to` of the receiver takes the weighted point p with x negated and the weight w; its design
// point and its shared model point follow.
void placeMirrored(NurbsPatch& receiver, int to, Vec3<float> p, float w) {
  const Vec3<float> mirrored{-p.x, p.y, p.z};
  receiver.weight.at(to) = w;
  if (receiver.model)
    receiver.setControlPoint(to, mirrored.x, mirrored.y, mirrored.z);
  else
    receiver.point.at(to) = mirrored;
  if (w != 0 && to < receiver.designPoint.value.count)
    receiver.designPoint.value.data[to] = {mirrored.x / w, mirrored.y / w, mirrored.z / w};
}

}  // namespace

void mirrorPatchPoint(int index, NurbsPatch& patch) {
  if (!patch.mirror.value) return;
  const Vec3<float> p = patch.point.at(index);
  const float w = patch.weight.at(index);
  if (NurbsPatch* twin = patch.mirrorPartner) return placeMirrored(*twin, index, p, w);
  const int u = wholeCount(patch.dim.value.x);
  if (u <= 0) return;
  const int row = index / u, column = index % u;
  const int mirrorColumn = u - 1 - column;
  if (mirrorColumn == column) return;
  placeMirrored(patch, row * u + mirrorColumn, p, w);
}
