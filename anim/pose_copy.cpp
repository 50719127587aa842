// Copying a pose section: the keys of every track an Anim's onFrame binds, between the ends of the
// timeline selection, into the one pose clipboard; and the Anim's three pose buttons.

#include "anim/anim.h"
#include "anim/track_bindings.h"
#include "core/selection.h"
#include "model/art.h"
#include "nodes/option_tools.h"
#include "nodes/sample_pose.h"
#include "anim/tracks.h"

// Records the slider in poseTime before copying; copyPose works from the selection instead.
void Anim::pressCopy(const bool&) {
  poseTime = slider.value;
  copyPose(selectedNodeIfAny());
}

void Anim::pressPaste(const bool&) {
  runOptionAction(this, OptionAction::showPasteOptions, "Anim paste");
}

void Anim::pressRemove(const bool&) {
  poseTime = slider.value;
  runOptionAction(this, OptionAction::showDeleteOptions, "Anim remove");
}

void Anim::copyPose(Node* selected) {
  // An empty selection moves to the slider, so the copy covers that single fraction and start
  // equals end.
  if (selectionStart == selectionEnd) selectionStart = selectionEnd = slider.value;
  PoseClipboard& clipboard = g_poseClipboard;
  clipboard.clear();
  if (Art* part = asPart(selected)) captureReferencePose(*part, selectionStart);
  clipboard.copyStart = selectionStart;
  clipboard.copyEnd = selectionEnd;
  clipboard.sourcePeriod = period.value;
  clipboard.stepsPerSecond = stepsPerSecond.value;
  forEachBoundLine(*this, [&](const BoundLine& line) {
    // Only field and selector lines have their field's index looked up; the other kinds pass 0.
    const int fieldId = line.kind == BoundLine::fieldLine || line.kind == BoundLine::selectorLine
                            ? line.target->fieldIndex(line.field)
                            : 0;
    line.track->copyKeys(clipboard.copyStart, clipboard.copyEnd, line.target, fieldId);
  });
}

namespace {

// The track's output at the fraction, its set_fraction put back afterwards.
template <class Track, class Value>
Value sampleTrack(Track& track, double fraction) {
  // Setting set_fraction evaluates the track, so the output must be copied before the old fraction
  // is set again, which evaluates it once more.
  const float before = track.set_fraction.value;
  track.set_fraction.set(float(fraction));
  const Value value = track.value_changed.value;
  track.set_fraction.set(before);
  return value;
}

}  // namespace

// Both tracks must exist, otherwise neither reference value is written. The ik flag picks the same
// pair of fields that the paste options later read from the part.
void Anim::captureReferencePose(Art& part, double fraction) {
  const bool ik = part.ik.value;
  OrientationInterpolator* turn = findOrientationTrack(*this, &part, ik ? &part.ikRot : &part.rotation);
  PositionInterpolator* move = findPositionTrack(*this, &part, ik ? &part.ikPos : &part.translation);
  if (!turn || !move) return;
  // Stored inverted because applyCalcRot multiplies it by the part's current rotation to get the
  // turn from the copied pose to the present one; an unchanged rotation gives no turn.
  g_poseClipboard.referenceRotation = sampleTrack<OrientationInterpolator, Rotation>(*turn, fraction).inverse();
  g_poseClipboard.referencePosition = sampleTrack<PositionInterpolator, Vec3<float>>(*move, fraction);
}
