// The track operations of the position compensator, whose keys are ranges, and of the curve track.

#include "anim/path_tracks.h"
#include "anim/pos_compensator.h"

namespace {

// Only the start of each range is tested, so a range that begins before the span and reaches into
// it is not matched by its end. The bounds are passed by reference, so the selection can adjust
// them.
KeyRange rangesStartingIn(const M_<Vec2<float>>& ranges, double& t0, double& t1, bool beginEdge,
                          bool endEdge) {
  return selectDeletionRange(
      ranges.count, [&](int i) { return double(ranges[unsigned(i)].x); }, t0, t1, beginEdge, endEdge);
}

}  // namespace

// Adds one count, target and field id for the whole track, then two times and one vector per
// range: two ranges give a count of 2, four times and two vectors. An empty selection adds
// nothing.
void PosCompensator::copyKeys(double t0, double t1, Node* target, int) {
  const M_<Vec2<float>>& ranges = moment.value;
  const KeyRange range = selectKeyRange(
      ranges.count, [&](int i) { return double(ranges[unsigned(i)].x); }, t0, t1);
  if (range.empty()) return;
  PoseClipboard& clipboard = g_poseClipboard;
  clipboard.counts.append(range.last - range.first + 1);
  clipboard.targets.append(Ptr<Node>(target));
  clipboard.fieldIds.append(PoseClipboard::kCompensationTrack);
  for (int i = range.first; i <= range.last; ++i) {
    clipboard.keyTimes.append(ranges[unsigned(i)].x).append(ranges[unsigned(i)].y);
    clipboard.vectors.append(relPos.value[unsigned(i)]);
  }
}

void PosCompensator::deleteKeys(double t0, double t1, bool beginEdge, bool endEdge, bool closeGap) {
  // The selection works on copies, so closing the gap below still gets the caller's own bounds.
  double from = t0, to = t1;
  const KeyRange range = rangesStartingIn(moment.value, from, to, beginEdge, endEdge);
  if (!range.empty()) {
    const int n = range.last - range.first + 1;
    (void)relPos.value[unsigned(range.last)];
    // Both lists lose the same indices, because a range and its position are paired by index
    // alone.
    relPos.value.eraseRange(range.first, n);
    moment.value.eraseRange(range.first, n);
  }
  if (closeGap) closeDeletedGap(t0, t1, beginEdge);
}

void PosCompensator::shiftKeys(double at, double to, bool inclusive) {
  const KeyShift shift(at, to, inclusive);
  bool moved = false;
  for (Vec2<float>& range : moment.value) {
    // Once one start has moved, the flag stays set for all later ranges, so the result depends on
    // their order. Both ends of a range are mapped with the flag its start decided.
    moved = moved || shift.startsMoved(range.x);
    range = {shift.map(range.x, moved), shift.map(range.y, moved)};
  }
}

// Scales both ends by b / (a + b): with a = 1 and b = 3, a range from 0.4 to 0.8 becomes 0.3 to
// 0.6. The sum must not be zero.
void PosCompensator::rescaleKeys(double a, double b) {
  for (Vec2<float>& range : moment.value)
    range = {float(range.x * b / (a + b)), float(range.y * b / (a + b))};
}

void PosCompensator::drawKeys(const KeyStrip& strip, Node*, Field*) {
  const int left = KeyStrip::kLeftMargin + strip.x;
  for (const Vec2<float>& range : moment.value)
    strip.drawRangeBar(strip.column(range.x) + left, strip.column(range.y) + left, 0x000000);
}

bool PosCompensator::hitKey(const KeyClick& click, float fraction) {
  const float tolerance = click.tolerance();
  g_timelineKeySelection.rangeEnd = false;
  for (int i = 0; i < moment.value.count; ++i) {
    const float s = moment.value[unsigned(i)].x, e = moment.value[unsigned(i)].y, middle = (s + e) / 2;
    // Each half of a range picks its nearer end, and the tolerance only widens it outward. For 0.2
    // to 0.6, a click at 0.3 takes the start and one at 0.5 the end; the exact middle counts as
    // start.
    const bool start = s - tolerance <= fraction && fraction <= middle;
    if (!start && !(middle <= fraction && fraction <= e + tolerance)) continue;
    g_timelineKeySelection.rangeEnd = !start;
    if (click.slider) click.slider->set(start ? s : e);
    g_timelineKeySelection.key = i;
    g_timelineKeySelection.track = this;
    return true;
  }
  return false;
}

// Moves the end that hitKey recorded in rangeEnd. The ranges are not reordered, so the key index
// stays as it is.
void PosCompensator::setKeyTime(int* keyIndex, float time) {
  Vec2<float>& range = moment.value[unsigned(*keyIndex)];
  (g_timelineKeySelection.rangeEnd ? range.y : range.x) = time;
}

void NurbsTrack::rescaleKeys(double a, double b) {
  rescaleKeyTimes(key.value, a, b);
}

void NurbsTrack::drawKeys(const KeyStrip& strip, Node* target, Field* field) {
  if (showsPositionKeys(strip, target, field)) drawKeyList(strip, key.value, trackColourOf(target));
}

bool NurbsTrack::hitKey(const KeyClick& click, float fraction) {
  return hitKeyList(key.value, click, fraction);
}

void NurbsTrack::setKeyTime(int* keyIndex, float time) {
  sortKeyList(key.value, keyValue.value, 1, keyIndex, time);
}
