/*
 * Builds patches one after another into a shared vertex list, telling each patch's vertices by the
 * list's length before its build.
 */
#include "sceneio/patch_builds.h"

#include "model/art.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"

void buildPatchesIntoPart(Art& part, M_<Ptr<NurbsPatch>>& patches, M_<int>* vertexStarts) {
  if (vertexStarts) vertexStarts->resize(0);
  for (int i = 0; i < patches.count; ++i) {
    const int first = part.coord.value.count;
    if (vertexStarts) vertexStarts->append(first);
    patches[unsigned(i)]->doBuild();
    if (!part.model || !part.model->animCPActive) continue;
    M_<Vec3<float>>& coord = part.coord.value;
    for (int k = first; k < coord.count; ++k) {
      Vec3<float>& p = coord.data[k];
      Matrix::transformPoint(p, part.worldMatrix, p.x, p.y, p.z);
    }
  }
  // The closing entry gives the last patch an end: patches of 4 and 6 vertices in an empty part
  // give 0, 4, 10.
  if (vertexStarts) vertexStarts->append(part.coord.value.count);
}
