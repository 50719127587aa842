/*
 * Holds the timeline's selected key and the pose clipboard, and supplies what tracks with key
 * lists share: drawing bars into the strip, hit testing, shifting and rescaling of times, and the
 * filter tests that decide which keys show. The virtual operations do nothing by default, so a
 * track overrides those that apply to it and can pass its own key list to the shared helpers. A
 * hit is recorded as an index and a bare track pointer, which the track's destructor clears.
 * Drawing relies on ascending key times.
 */
#include "nodes/sample_pose.h"

#include <algorithm>

#include "core/editor_state.h"
#include "core/field_by_name.h"
#include "core/node.h"
#include "core/node_type_ids.h"
#include "nodes/model_part.h"
#include "nodes/timeline_filter.h"

TimelineKeySelection g_timelineKeySelection;
EDITOR_STATE(g_timelineKeySelection)
PoseClipboard g_poseClipboard;
EDITOR_STATE(g_poseClipboard)

void PoseClipboard::clear() {
  // The lists are filled in step by copyKeyList, with each entry of counts telling how many
  // keyTimes belong to the target at the same place, so they are emptied together.
  counts.releaseStorage();
  targets.releaseStorage();
  fieldIds.releaseStorage();
  keyTimes.releaseStorage();
  rotations.releaseStorage();
  vectors.releaseStorage();
  floats.releaseStorage();
  cameras.releaseStorage();
  referencePosition = {0, 0, 0};
  referenceRotation = {0, 0, 1, 0};
}

// ---------------------------------------------------------------------------------------------
// The timeline strip

void KeyStrip::drawKeyBar(int c, std::uint32_t colour) const {
  // The bounds are clipped once and kept in locals: the stores below may alias the strip's ints.
  const int left = c + kLeftMargin + x;
  // With x = 0 and c = 100, left is 112 and columns 110 to 113 are filled.
  const int from = std::max(left - 2, 0), to = std::min(left + 2, bufferWidth);
  const int top = std::max(y, 0), bottom = std::min(y + height, bufferHeight);
  std::uint32_t* const out = pixels;
  const int stride = bufferWidth;
  for (int row = top; row < bottom; ++row)
    for (int column = from; column < to; ++column) out[row * stride + column] = colour;
}

void KeyStrip::drawRangeBar(int from, int to, std::uint32_t colour) const {
  if (from < 0) from = 0;
  if (to > bufferWidth) to = bufferWidth;
  for (int row = y + 2; row <= y + 3; ++row) {
    if (row < 0 || row >= bufferHeight) continue;
    for (int column = from; column < to; ++column) pixels[row * bufferWidth + column] = colour;
  }
}

// ---------------------------------------------------------------------------------------------
// Shared rules

void shiftKeyTimes(M_<float>& key, double at, double to, bool inclusive) {
  const KeyShift shift(at, to, inclusive);
  // Stays set once a key has moved, so later keys move too. Inserting 0.5 at 0.5 gives e = 0.5 and
  // g = 2/3: a key at 0.25 goes to 0.167, one at 0.5 to 0.667 if inclusive, otherwise to 0.333,
  // and one at 1 stays at 1.
  bool moved = false;
  for (float& k : key) {
    moved = moved || shift.startsMoved(k);
    k = shift.map(k, moved);
  }
}

void rescaleKeyTimes(M_<float>& key, double a, double b) {
  // With b = 4 and a = 1, a key at 0.5 (2 seconds) becomes 0.4, still 2 seconds of the new 5.
  for (float& k : key) k = float(k * b / (a + b));
}

// A target without a bool field named track gets red, as if its flag were on.
std::uint32_t trackColourOf(Node* target) {
  auto* track = typedField<bool, Single>(target, "track");
  return track && !track->value ? 0x0000FF : 0xFF0000;
}

bool isModelPart(const Node* node) {
  return dynamic_cast<const ModelPart*>(node) != nullptr;
}

// Compares addresses, so a field of the same name on another node does not match; a null field
// never does.
bool isFieldNamed(Node* node, const Field* field, const char* name) {
  return field && findFieldByName(node, name) == field;
}

namespace {

bool filterFlag(const KeyStrip& strip, FD<bool, Single> TimelineFilter::*flag) {
  return !strip.filter || (strip.filter->*flag).value;
}

bool isCamera(const Node* node) {
  return node && node->typeId() == int(NodeTypeId::Viewpoint);
}

}  // namespace

bool showsRotationKeys(const KeyStrip& strip, Node* target, Field* field) {
  if (isModelPart(target))
    return filterFlag(strip, &TimelineFilter::rotation) &&
           (isFieldNamed(target, field, "rotation") || isFieldNamed(target, field, "ikRot"));
  return isCamera(target) && filterFlag(strip, &TimelineFilter::orientation);
}

bool showsPositionKeys(const KeyStrip& strip, Node* target, Field* field) {
  if (isModelPart(target))
    return filterFlag(strip, &TimelineFilter::translation) &&
           (isFieldNamed(target, field, "translation") || isFieldNamed(target, field, "ikPos"));
  return isCamera(target) && filterFlag(strip, &TimelineFilter::position);
}

bool showsScalarKeys(const KeyStrip& strip, Node* target, Field* field) {
  if (isModelPart(target))
    return (filterFlag(strip, &TimelineFilter::fka) && isFieldNamed(target, field, "fka")) ||
           (filterFlag(strip, &TimelineFilter::fkb) && isFieldNamed(target, field, "fkb"));
  return isCamera(target) &&
         ((filterFlag(strip, &TimelineFilter::zoom) && isFieldNamed(target, field, "zoom")) ||
          (filterFlag(strip, &TimelineFilter::fieldOfView) && isFieldNamed(target, field, "fieldOfView")));
}

bool showsCameraKeys(const KeyStrip& strip) {
  return filterFlag(strip, &TimelineFilter::live);
}

bool showsMorphKeys(const KeyStrip& strip, Node* target) {
  return isModelPart(target) && filterFlag(strip, &TimelineFilter::morph);
}

// ---------------------------------------------------------------------------------------------
// The operations a track without its own body leaves alone

SamplePose::~SamplePose() {
  // The selection does not own its track, so it would otherwise keep pointing at a destroyed
  // object.
  if (g_timelineKeySelection.track == this) g_timelineKeySelection = {};
}

void SamplePose::copyKeys(double, double, Node*, int) {}
void SamplePose::deleteKeys(double, double, bool, bool, bool) {}
void SamplePose::shiftKeys(double, double, bool) {}
void SamplePose::rescaleKeys(double, double) {}
void SamplePose::keyFromTarget(float, Node*, Field*) {}
void SamplePose::deleteKeyAt(float) {}
void SamplePose::drawKeys(const KeyStrip&, Node*, Field*) {}
bool SamplePose::hitKey(const KeyClick&, float) {
  return false;
}
void SamplePose::setKeyTime(int*, float) {}

void SamplePose::closeDeletedGap(double t0, double t1, bool beginEdge) {
  if (t0 > 1) t0 = 1;
  if (t1 > 1) t1 = 1;
  // A target below t0 makes shiftKeys remove the span: for 0.25 to 0.5 it is 0, so a key at 0.5
  // lands on 0.25 / 0.75 = 0.333 and one at 1 stays.
  shiftKeys(t0, t0 - double(float(t1 - t0)), beginEdge);
}

bool SamplePose::hitKeyList(const M_<float>& key, const KeyClick& click, float fraction) {
  const float tolerance = click.tolerance();
  for (int i = 0; i < key.count; ++i) {
    // The first key within tolerance wins, even if a later one is nearer. At 25 steps and a period
    // of 2 the tolerance is 0.005.
    if (!(std::fabs(key[unsigned(i)] - fraction) < tolerance)) continue;
    if (click.slider) click.slider->set(key[unsigned(i)]);
    g_timelineKeySelection.key = i;
    g_timelineKeySelection.track = this;
    return true;
  }
  return false;
}

void SamplePose::drawKeyList(const KeyStrip& strip, const M_<float>& key, std::uint32_t colour) {
  for (float k : key) {
    const int c = strip.column(k);
    if (c < 0) continue;
    // Later keys lie further right, so none of them can be visible; keys left of the window are
    // merely skipped.
    if (c > strip.trackWidth()) break;
    strip.drawKeyBar(c, colour);
  }
}
