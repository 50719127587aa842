// Panel edits of a patch's design points and weights.

#include "core/debug_log.h"
#include "nurbs/nurbs_patch.h"

namespace {

// The edited point, or -1 (logged) when the patch names none or lists is shorter than it needs.
int editedPoint(NurbsPatch& patch, int listLength, const char* what) {
  if (!patch.editPositions.count) {
    debugPrint("%s edit refused: the patch names no edited point\n", what);
    return -1;
  }
  const int e = patch.editPositions[0];
  // Point e must lie inside the incoming list and all three of the patch's own lists, so both
  // setters can index any of them with unsigned(e) afterwards; an empty list refuses every edit.
  const int lengths[] = {listLength, patch.point.value.count, patch.weight.value.count,
                         patch.designPoint.value.count};
  for (int length : lengths)
    if (e < 0 || e >= length) {
      debugPrint("%s edit refused: point %d is outside a list of %d\n", what, e, length);
      return -1;
    }
  return e;
}

// The model's shared list entry of point e, or null (logged when the index is outside the list).
template <class T>
T* sharedEntry(NurbsPatch& patch, M_<T>& list, int e, const char* what) {
  // Null has two meanings that callers tell apart by cpIndex: with an empty cpIndex the patch
  // shares nothing and the edit goes on, otherwise the entry is bad and the edit is dropped.
  if (!patch.cpIndex.value.count) return nullptr;
  const int at = e < patch.cpIndex.value.count ? patch.cpIndex.value[unsigned(e)] : -1;
  if (at < 0 || at >= list.count) {
    debugPrint("%s edit: point %d names no shared entry of the model\n", what, e);
    return nullptr;
  }
  return &list.data[at];
}

}  // namespace

void NurbsPatch::setDesignPointList(const M_<Vec3<float>>& list) {
  NurbsPatch& patch = *this;
  const int e = editedPoint(patch, list.count, "design point");
  if (e < 0) return;
  const Vec3<float>& p = list[unsigned(e)];
  const float w = patch.weight.value[unsigned(e)];
  Vec3<float>* shared = nullptr;
  // The shared entry is looked up before anything is written, so a refused edit leaves patch and
  // model as they were.
  if (patch.model) {
    shared = sharedEntry(patch, patch.model->sharedControlPoints().cp, e, "design point");
    if (!shared && patch.cpIndex.value.count) return;
  }
  // Points are stored multiplied by their weight: design point (1, 2, 3) with weight 2 is stored
  // as (2, 4, 6), and the shared entry gets that same weighted value.
  patch.point.value[unsigned(e)] = Vec3<float>{p.x * w, p.y * w, p.z * w};
  if (shared) *shared = patch.point.value[unsigned(e)];
  patch.regenerate();
  if (patch.model) patch.model->patchChanged(patch);
}

void NurbsPatch::setWeightList(const M_<float>& list) {
  NurbsPatch& patch = *this;
  const int e = editedPoint(patch, list.count, "weight");
  if (e < 0) return;
  // The whole list replaces the patch's weights, so a longer one, which editedPoint accepts, is
  // refused here.
  if (list.count != patch.point.value.count) {
    debugPrint("weight edit refused: %d weights for %d points\n", list.count, patch.point.value.count);
    return;
  }
  // Written as a negated test so that NaN is refused along with zero and negative weights.
  for (float w : list)
    if (!(w > 0)) {
      debugPrint("weight edit refused: a weight of %g\n", double(w));
      return;
    }
  float* shared = nullptr;
  if (patch.model) {
    shared = sharedEntry(patch, patch.model->sharedControlPoints().cw, e, "weight");
    if (!shared && patch.cpIndex.value.count) return;
  }
  const M_<float> kept(list);
  patch.weight.value = kept;
  const float w = patch.weight.value[unsigned(e)];
  const Vec3<float>& d = patch.designPoint.value[unsigned(e)];
  // Rebuilding from the design point keeps its position under the new weight: (1, 2, 3) going from
  // weight 2 to 0.5 changes the stored point from (2, 4, 6) to (0.5, 1, 1.5).
  patch.point.value[unsigned(e)] = Vec3<float>{d.x * w, d.y * w, d.z * w};
  if (!patch.model) return;
  patch.model->spreadWeightToCageTwins(patch, e);
  if (shared) *shared = w;
  patch.model->patchChanged(patch);
}
