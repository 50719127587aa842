/*
 * Thins recorded animation and shifts part placement between pivot points and translations.
 * Thinning works on the frame list of a Video when the animation has one, otherwise on the keys of
 * its orientation and position tracks. Both placement conversions share one walk that hands each
 * part the offset summed over its ancestors, and rebuild the mesh once after it.
 */
#include "commands/pose_reduction.h"

#include <algorithm>

#include "anim/anim.h"
#include "anim/tracks.h"
#include "core/field_by_name.h"
#include "core/modified.h"
#include "core/node_type_ids.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "render/model_mesh.h"

namespace {

// Key 0, the keys n, 2n, ... and the last key (with their values) move to the front; the lists are
// cut after them. A value list shorter than the keys throws before anything changes.
template <class V>
void keepEveryNthKey(M_<float>& key, M_<V>& values, int n) {
  // n must be at least 2, which reduceCapturedPoses ensures: 0 would never advance and 1 would
  // write past the end.
  const int count = key.count;
  if (count < 2) return;
  (void)values[unsigned(count - 1)];
  int kept = 1;
  // Sources stay ahead of targets, so no key is overwritten before it is read. With n 3, 9 keys
  // leave 0, 3, 6 and 8; 10 keys leave 0, 3, 6, 9 and 9 again.
  for (int source = n; source < count; source += n, ++kept) {
    key[unsigned(kept)] = key[unsigned(source)];
    values[unsigned(kept)] = values[unsigned(source)];
  }
  key[unsigned(kept)] = key[unsigned(count - 1)];
  values[unsigned(kept)] = values[unsigned(count - 1)];
  key.resize(kept + 1);
  values.resize(kept + 1);
}

int frameOfFraction(double fraction, const Anim& anim) {
  // Adding 0.5 before the truncation rounds to the nearest frame: fraction 0.26 of 2 seconds at 30
  // steps is 15.6, so frame 16.
  return int(fraction * anim.period.value * anim.stepsPerSecond.value + 0.5);
}

// Entries start, start + 1, ... of the frame list take the entries start, start + n, ... below the
// end frame of the selection.
void thinVideoFrames(const Anim& anim, M_<int>& frames, int n) {
  if (n < 1) return;
  const int start = std::max(frameOfFraction(anim.selectionStart, anim), 0);
  const int end = std::min(frameOfFraction(anim.selectionEnd, anim), frames.count);
  // With start 10, end 20 and n 3, frames 10, 13, 16 and 19 land in entries 10 to 13; entries 14
  // to 19 keep what they held.
  int target = start;
  for (int source = start; source < end; source += n) frames[unsigned(target++)] = frames[unsigned(source)];
}

M_<int>* videoFrameList(Anim& anim) {
  Node* video = anim.video.value.get();
  if (!video || video->typeId() != int(NodeTypeId::Video)) return nullptr;
  Field* frames = findFieldByName(video, "frameRef");
  // The type code check is what makes the static_cast valid. The pointer leads into the field
  // itself, so thinning edits the node.
  return frames && frames->typeCode() == MFInt32 ? &static_cast<FD<int, Multiple>*>(frames)->value : nullptr;
}

// Visits every part of the model depth-first, each with the offset its parents passed on; visit
// returns the offset for its children.
template <class Visit>
void walkPartsWithOffset(Art& part, const Vec3<float>& offset, Visit& visit) {
  const Vec3<float> own = visit(part, offset);
  part.forEachChild([&](Art& child) { walkPartsWithOffset(child, own, visit); });
}

template <class Visit>
void convertParts(Quiltex& model, Visit visit) {
  model.forEachTopPart([&](Art& part) { walkPartsWithOffset(part, Vec3<float>{0, 0, 0}, visit); });
  rebuildModelMesh(model);
  markModified();
}

void moveVertices(Art& part, const Vec3<float>& by) {
  for (Vec3<float>& point : part.coord.value) point = point + by;
}

Quiltex* selectedModelNode() {
  return dynamic_cast<Quiltex*>(selectedNodeIfAny());
}

}  // namespace

void reduceCapturedPoses(Anim& anim, int keepEvery) {
  if (M_<int>* frames = videoFrameList(anim)) return thinVideoFrames(anim, *frames, keepEvery);
  if (keepEvery < 2) return;
  for (int i = anim.children.value.count - 1; i >= 0; --i) {
    Node* track = anim.children.value.data[i].get();
    if (auto* orientation = dynamic_cast<OrientationInterpolator*>(track))
      keepEveryNthKey(orientation->key.value, orientation->keyValue.value, keepEvery);
    else if (auto* position = dynamic_cast<PositionInterpolator*>(track))
      keepEveryNthKey(position->key.value, position->keyValue.value, keepEvery);
  }
}

void convertPivotPointsToTranslations(Quiltex& model) {
  convertParts(model, [](Art& part, Vec3<float> offset) {
    const Vec3<float> pivot = part.pivotPoint.value;
    // The vertices move back by the whole sum, while the translation takes only the part's own
    // pivot. Top pivot x 1 and child pivot x 3 give the child offset 4: its vertex at 5 goes to 1,
    // and translations 1 and 3 bring it back to 5 if nothing is rotated or scaled.
    offset = offset + pivot;
    part.translation.value = part.translation.value + pivot;
    moveVertices(part, -offset);
    part.pivotPoint.value = Vec3<float>{0, 0, 0};
    part.worldCentre = Vec3<float>{0, 0, 0};
    return offset;
  });
}

void convertTranslationsToPivotPoints(Quiltex& model) {
  convertParts(model, [](Art& part, Vec3<float> offset) {
    const Vec3<float> translation = part.translation.value;
    offset = offset + translation;
    part.pivotPoint.value = part.pivotPoint.value + translation;
    moveVertices(part, offset);
    part.translation.value = Vec3<float>{0, 0, 0};
    // The centre takes the accumulated offset, while pivotPoint gained only the part's own
    // translation. Translation 2 and pivot 1 end as pivot 3, so this does not bring back a
    // translation that was there before the opposite conversion.
    part.worldCentre = offset;
    return offset;
  });
}

void convertPivotPointsToTranslations() {
  if (Quiltex* model = selectedModelNode()) convertPivotPointsToTranslations(*model);
}

void convertTranslationsToPivotPoints() {
  if (Quiltex* model = selectedModelNode()) convertTranslationsToPivotPoints(*model);
}
