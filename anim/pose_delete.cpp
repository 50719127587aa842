// Deleting a pose section from every track an Anim's onFrame binds, optionally with its time.

#include <cmath>
#include <unordered_set>

#include "anim/anim.h"
#include "anim/anim_timeline.h"
#include "anim/pose_kinds.h"
#include "anim/track_bindings.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "nodes/option_tools.h"
#include "nodes/sample_pose.h"
#include "nodes/timeline_filter.h"

namespace {

// The section's frames leave the video: the section's own, or 5 from the current frame when it is
// empty.
void deleteVideoFrames(Anim& anim, double start, double end) {
  const double frameLength = 1.0 / anim.stepsPerSecond.value;
  const int frames = int(std::trunc((end - start) * anim.period.value / frameLength + 0.5));
  if (frames == 0)
    eraseVideoFrames(anim.video.value.get(), -1, 5);
  else
    eraseVideoFrames(anim.video.value.get(), int(std::trunc(anim.period.value * start / frameLength + 0.5)), frames);
}

// The section's time leaves the clip: the slider keeps its moment (or goes to the section's start
// when it lay inside), the period shrinks.
void removeSectionTime(Anim& anim, double start, double end) {
  const double d = end - start;
  const double scale = 1 - d > 1e-6 ? 1 / (1 - d) : 0;
  if (anim.slider.value > end) anim.slider.set(float(anim.slider.value - d));
  anim.slider.set(float(anim.slider.value * scale));
  anim.period.set(anim.period.value - anim.period.value * d);
  anim.snapFractionToStep();
}

}  // namespace

void Anim::deletePose(const DeleteOptions& options, const TimelineFilter* filter) {
  if (selectionStart == selectionEnd) selectionStart = selectionEnd = slider.value;
  const double start = selectionStart, end = selectionEnd;
  const bool withTime = options.time.value;
  const bool compensations = !filter || filter->posCompensation.value;
  std::unordered_set<const Node*> done;  // a track bound by several lines is deleted from once
  forEachBoundLine(*this, [&](const BoundLine& line) {
    if (line.kind == BoundLine::compLine && !compensations) return;
    const PoseKind kind = poseKindOfLine(line);
    if (kind == PoseKind::none || !done.insert(line.trackNode).second) return;
    if (isPoseKindTracked(kind, line.target, filter))
      line.track->deleteKeys(start, end, options.beginEdge.value, options.endEdge.value, withTime);
    else if (withTime)
      line.track->rescaleKeys((start - end) * period.value, period.value);
  });
  if (hasVideo()) deleteVideoFrames(*this, start, end);
  if (withTime) removeSectionTime(*this, start, end);
  selectionStart = selectionEnd = 0;
  scrollTimelineToFraction(*this);
  evaluateOnce = 1;
  markModified();
}
