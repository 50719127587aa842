/*
 * Carries out two edits on parts: one hands a transform to a part or bakes it into vertices, the
 * other moves a pivot to the centre of a run of vertices. The bake settles one matrix while the
 * vertices are still unmoved, then applies it down the list. The recentring finds and checks its
 * run first, so a bad range leaves the part as it was.
 */
#include "edits/place.h"

#include "core/debug_log.h"
#include "edits/part_vertex_transforms.h"
#include "model/art.h"
#include "model/quiltex.h"

namespace {

float alignFactor(bool on) {
  return on ? -1.0f : 0.0f;
}

// The vertex the translation is aligned by: index, or the last vertex when index is out of range
// (unsigned, so -1 also means the last).
const Vec3<float>& anchorVertex(const M_<Vec3<float>>& coords, int index) {
  // The list must not be empty. With 8 vertices, index -1 reads as a huge unsigned value and gives
  // vertex 7.
  const unsigned last = unsigned(coords.count - 1);
  return coords.data[unsigned(index) >= unsigned(coords.count) ? last : unsigned(index)];
}

void warnBadRange(const Art& target) {
  appendDebugLog(String("Warning, bad values in CenterJoint for part") + target.name);
}

// The vertex list that holds the run from start, a negative start counting back through the parts
// before target in its model's part order; start becomes the index in that list. None when the
// parts run out.
M_<Vec3<float>>* runVertices(Art& target, long long& start) {
  if (start >= 0) return &target.coord.value;
  Quiltex* model = target.model;
  // The stored index is trusted only if it leads back to target in this list, since the walk
  // starts from it.
  if (!model || unsigned(target.flatIndex) >= unsigned(model->flatParts.count) ||
      model->flatParts.data[target.flatIndex] != &target)
    return nullptr;
  for (int i = target.flatIndex - 1; i >= 0; --i) {
    Art* before = model->flatParts.data[i];
    // With start -3 and 2 vertices in the part before, start becomes -1; a further part of 10
    // makes it 9, the index in that part.
    start += before->vertexCount();
    if (start >= 0) return &before->coord.value;
  }
  return nullptr;
}

}  // namespace

void Place::update() {
  alignX.set(multiply.value.x < 0);
  alignY.set(multiply.value.y < 0);
  alignZ.set(multiply.value.z < 0);
}

void Place::doBuild() {
  multiply.value = {alignFactor(alignX.value), alignFactor(alignY.value), alignFactor(alignZ.value)};
  if (part.value.count == 0) return;
  Art* first = asPart(part.value.data[0].get());
  if (!staticTransform.value) {
    if (!first) return;
    first->translation.set(translation.value);
    first->rotation.set(rotation.value);
    first->scale.set(scale.value);
    return;
  }
  Matrix scaling, turning;
  scaling.setScale(scale.value.x, scale.value.y, scale.value.z);
  turning.setRotation(rotation.value.x, rotation.value.y, rotation.value.z, rotation.value.angle);
  Vec3<float> offset{0, 0, 0};
  if (first && first->vertexCount() > 0) {
    Matrix shape;
    // The anchor goes through scale and rotation only, as the translation comes last. If it lands
    // at x = 3 and the translation is 10, an aligned x moves by 10 - 3 = 7 and the anchor ends at
    // 10.
    Matrix::multiply(shape, scaling, turning);
    const Vec3<float>& anchor = anchorVertex(first->coord.value, tranVertex.value);
    Vec3<float> p;
    Matrix::transformPoint(p, shape, anchor.x, anchor.y, anchor.z);
    offset = {multiply.value.x * p.x, multiply.value.y * p.y, multiply.value.z * p.z};
  }
  Matrix moving, shaped, placement;
  moving.setTranslation(translation.value.x + offset.x, translation.value.y + offset.y,
                        translation.value.z + offset.z);
  Matrix::multiply(shaped, scaling, turning);
  Matrix::multiply(placement, shaped, moving);
  for (int i = 0; i < part.value.count; ++i) {
    Art* each = asPart(part.value.data[i].get());
    if (!each) continue;
    if (descendants.value)
      transformPartVertices(*each, placement);
    else
      transformPartOwnVertices(*each, placement);
  }
}

bool Place::usesPart(Art* target, M_<Art*>& relatedParts) {
  return staticTransform.value && collectPartListIfUsesPart(target, part.value, relatedParts);
}

void CenterJoint::doBuild() {
  Art* target = asPart(part.value.get());
  if (!target) return;
  // Kept in 64 bits so that start + count cannot overflow an int.
  long long start = fromVertex.value;
  const long long count = numOf.value;
  M_<Vec3<float>>* vertices = runVertices(*target, start);
  if (!vertices || count < 0 || vertices->count < start + count) {
    warnBadRange(*target);
    return;
  }
  double sx = 0, sy = 0, sz = 0;
  for (long long i = start; i < start + count; ++i) {
    const Vec3<float>& v = vertices->data[i];
    sx += v.x;
    sy += v.y;
    sz += v.z;
  }
  // An empty run passes the range check; its sums stay 0 and dividing by 1 leaves translation
  // alone as the centre.
  const double n = count > 0 ? double(count) : 1.0;
  const Vec3<float> c{float(sx / n) + translation.value.x, float(sy / n) + translation.value.y,
                      float(sz / n) + translation.value.z};
  // The run may lie in an earlier part, but it is target's vertices that shift. With translation
  // alone, a vertex at 5 under translation 2 becomes 1 under 6 for c = 4, still 7 in total.
  for (Vec3<float>& v : target->coord.value) v = {v.x - c.x, v.y - c.y, v.z - c.z};
  Vec3<float>& own = target->translation.value;
  own = {own.x + c.x, own.y + c.y, own.z + c.z};
  const bool immediate = target->typeId() == ImmediatePart::classTypeId;
  target->forEachListedChild([&](Art& child) {
    if (!immediate && child.typeId() != Part::classTypeId) return;
    Vec3<float>& t = child.translation.value;
    t = {t.x - c.x, t.y - c.y, t.z - c.z};
  });
}

bool CenterJoint::usesPart(Art* target, M_<Art*>&) {
  return target && part.value.get() == target;
}
