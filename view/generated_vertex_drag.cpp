#include "model/change_path.h"
#include "view/generated_vertex_drag.h"

#include <algorithm>

#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_evaluation.h"
#include "render/renderer.h"
#include "view/model_view_matrices.h"
#include "view/vertex_owner.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"

namespace {

// The map point that corner position `position` of the Stem's index list names; -1 when the lists
// do not hold one.
int mapPointAt(Stem& stem, int position) {
  const M_<int>& entries = stem.coordIndex.value;
  if (position < 0 || position >= entries.count) return -1;
  const int raw = entries.data[position];
  const int points = stem.coord.value.count;
  if (raw < 0 || (raw >= points && raw - points >= stem.rc.value.count)) return -1;
  const int point = stem.resolveCoordIndex(position);
  return point >= 0 && point < points ? point : -1;
}

// The same corner of the mirror image of a triangle (mirroring turns the winding): 0, 2, 1.
int mirroredCorner(int corner) {
  return (3 - corner) % 3;
}

// A Stem mirrored onto itself lays its mirror image after its own triangles (k counts corner
// positions from the Stem's first triangle): a corner there is the mirrored corner of its own map.
bool inMirroredHalf(const Stem& stem, int k) {
  return stem.mirror.value && !stem.mirrorStem && k >= stem.coordIndex.value.count;
}

void mouldSample(const VertexOwner& owner, int k, int corner, Vec3<float> target) {
  Stem& stem = *owner.stem;
  Stem* sampled = &stem;
  if (stem.mirrorStem && stem.coordIndex.value.count == 0) {
    sampled = stem.mirrorStem;
    corner = mirroredCorner(corner);
  } else if (inMirroredHalf(stem, k)) {
    target.x = -target.x;
    k -= stem.coordIndex.value.count;
    corner = mirroredCorner(corner);
  }
  const int point = mapPointAt(*sampled, k + corner);
  if (point < 0) return;
  Vec2<float>& sample = sampled->coord.value.data[point];
  const bool onCentreLine = stem.mirror.value && !stem.mirrorStem && sample.x == 0.5f;
  float u = sample.x, v = sample.y;
  findNearestPatchUV(*owner.patch, target, u, v, stem.northPole.value, stem.southPole.value);
  sample = {onCentreLine ? 0.5f : u, v};
}

void flatSample(Stem& stem, int k, int corner, Vec3<float> target) {
  if (inMirroredHalf(stem, k)) {
    target.x = 0.5f - (target.x - 0.5f);
    k -= stem.coordIndex.value.count;
    corner = mirroredCorner(corner);
  }
  const int point = mapPointAt(stem, k + corner);
  if (point < 0) return;
  Vec2<float>& sample = stem.coord.value.data[point];
  const bool onCentreLine = stem.mirror.value && !stem.mirrorStem && sample.x == 0.5f;
  sample = {std::clamp(onCentreLine ? sample.x : target.x, 0.0f, 1.0f), std::clamp(target.y, 0.0f, 1.0f)};
}

// The source part's vertex of the picked one holds its place on the patch in x and y.
void sourceSample(const VertexOwner& owner, int vertex, const Vec3<float>& target) {
  M_<Vec3<float>>& points = owner.immediateSource->coord.value;
  const int i = vertex - owner.firstVertex;
  if (i < 0 || i >= points.count) return;
  float u = points.data[i].x, v = points.data[i].y;
  findNearestPatchUV(*owner.patch, target, u, v, owner.stem->northPole.value, owner.stem->southPole.value);
  points.data[i].x = u;
  points.data[i].y = v;
}

// The view point of the picked corner's vertex as the build cycle left it.
void followPickedCorner(const Art& part, int triangle, int corner) {
  if (!currentScene || triangle < 0 || triangle >= part.triangles.count) return;
  const S_Corner& picked = part.triangles[unsigned(triangle)].corners[corner];
  const Art* holder = picked.owner ? picked.owner : &part;
  if (picked.vertex < 0 || picked.vertex >= holder->coord.value.count) return;
  const Vec3<float> world = carried(holder->worldMatrix, holder->coord.value.data[picked.vertex]);
  mouseViewPosition = carried(worldToViewMatrix(*currentScene), world);
}

}  // namespace

void dragGeneratedVertex(Art& part, Quiltex& model, const Vec3<float>& at) {
  Matrix identity;
  model.updateInverseWorldMatrices(identity);
  const int triangle = model.pickedTriangle, corner = model.pickedCorner;
  if (corner < 0 || corner > 2) return;
  const std::optional<VertexOwner> owner = findVertexOwner(part, triangle);
  if (!owner) return;
  const Vec3<float> world = currentScene ? carried(viewToWorldMatrix(*currentScene), at) : at;
  const Vec3<float> target = carried(part.inverseWorldMatrix, world);
  if (owner->immediateSource) {
    sourceSample(*owner, model.selectedVertex, target);
  } else if (owner->stem) {
    const int k = 3 * (triangle - owner->firstTriangle);
    if (owner->stem->mould.value)
      mouldSample(*owner, k, corner, target);
    else
      flatSample(*owner->stem, k, corner, target);
  }
  markModelChanged(model);
  flushModelChanges(model);
  model.meshDirty = true;
  markModified();
  followPickedCorner(part, triangle, corner);
}
