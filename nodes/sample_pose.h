#pragma once

// SamplePose: the mix-in of the nodes that are tracks of the animation timeline (interpolators, the
// camera selector, the control-point morpher, the position compensator and the curve track). The
// timeline, pose copy, paste and delete and keying never look at a track's class: they find a track
// through the Anim's onFrame lines and call one of these operations.
//
// Key times are fractions of the Anim's period, ascending, 0 the start and 1 the end; two times
// within 1e-6 are the same. Values lie in a parallel list, in blocks of equal size when a key holds
// several. An index outside a list throws that list.

#include <cmath>
#include <cstdint>
#include <utility>

#include "core/array.h"
#include "core/ptr.h"
#include "core/values.h"
#include "nodes/pose_clipboard.h"

class Field;
class Node;
class TimelineFilter;
template <class T, class K>
class FD;
struct Single;

constexpr double kKeyTimeTolerance = 1e-6;

// Where the timeline draws a track's keys: the panel's 32-bit pixel buffer (0xRRGGBB), the timeline
// strip in it, the fraction at its left edge and its scale (period / zoom), and the filter whose
// flags say which kinds of tracks show.
struct KeyStrip {
  static constexpr int kLeftMargin = 12;

  std::uint32_t* pixels = nullptr;
  int bufferWidth = 0;
  int bufferHeight = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  double windowStart = 0;
  double windowScale = 1;
  const TimelineFilter* filter = nullptr;

  int trackWidth() const { return width - 2 * kLeftMargin; }
  // The pixel column of fraction t, counted from the left margin.
  int column(double t) const { return int((t - windowStart) * windowScale * trackWidth()); }
  // A bar four columns wide around column c, over the strip's rows, clipped to the buffer.
  void drawKeyBar(int c, std::uint32_t colour) const;
  // Columns from..to (to excluded, clipped to the buffer) on the rows y + 2 and y + 3.
  void drawRangeBar(int from, int to, std::uint32_t colour) const;
};

class SamplePose;

// The key the timeline has selected: its track and index, and for a compensation range whether its
// end (not its start) was hit.
struct TimelineKeySelection {
  SamplePose* track = nullptr;
  int key = 0;
  bool rangeEnd = false;
};
extern TimelineKeySelection g_timelineKeySelection;

// What a click on the timeline needs of its Anim: the quarter-frame tolerance comes from its steps
// and period, and a hit key's time goes into its slider through the slider's set operation.
struct KeyClick {
  int stepsPerSecond = 25;
  double period = 1;
  FD<float, Single>* slider = nullptr;

  float tolerance() const { return 0.25f / float(stepsPerSecond * period); }
};

class SamplePose {
 public:
  // A track that goes stops being the timeline's selected one.
  virtual ~SamplePose();

  // Appends the keys in [t0, t1] (the key range rule) and their values to g_poseClipboard under the
  // target; an empty range appends nothing.
  virtual void copyKeys(double t0, double t1, Node* target, int fieldId);
  // Deletes the keys in [t0, t1] (each clamped to at most 1); a key lying exactly on t0 (t1) goes
  // only with beginEdge (endEdge) while t0 < t1. closeGap then removes the span from the time line.
  virtual void deleteKeys(double t0, double t1, bool beginEdge, bool endEdge, bool closeGap);
  // Inserts (to > at) or removes (to < at) the span to - at at the fraction at, renormalising the
  // keys to 0..1; a key at the fraction moves with the span only when inclusive.
  virtual void shiftKeys(double at, double to, bool inclusive);
  // Every key time k becomes k b / (a + b): the keys keep their seconds when the period of b seconds
  // grows by a.
  virtual void rescaleKeys(double a, double b);
  // Stores the field's current value as the key at the fraction (also spelt setKeyAtFraction).
  virtual void keyFromTarget(float fraction, Node* target, Field* field);
  // Deletes the key at the time; at 0 or 1 the end value is reset instead (also spelt
  // deleteKeyAtFraction).
  virtual void deleteKeyAt(float time);
  // Draws the key bars of the track bound to the target's field, when the filter shows its kind.
  virtual void drawKeys(const KeyStrip& strip, Node* target, Field* field);
  // Selects the key under a click at the fraction; true when one was hit.
  virtual bool hitKey(const KeyClick& click, float fraction);
  // Moves key *keyIndex to the time and sorts the keys again; *keyIndex follows the moved key.
  virtual void setKeyTime(int* keyIndex, float time);

 protected:
  // The shared bodies over a float key list whose values lie in blocks of blockSize.
  template <class V>
  static void copyKeyList(const M_<float>& key, const M_<V>& values, int blockSize, double t0, double t1,
                          Node* target, int fieldId);
  template <class V>
  static void deleteKeyList(M_<float>& key, M_<V>& values, int blockSize, double t0, double t1,
                            bool beginEdge, bool endEdge);
  template <class V>
  void sortKeyList(M_<float>& key, M_<V>& values, int blockSize, int* keyIndex, float time);
  bool hitKeyList(const M_<float>& key, const KeyClick& click, float fraction);
  static void drawKeyList(const KeyStrip& strip, const M_<float>& key, std::uint32_t colour);
  // After a deletion asked to close the gap: the span t0..t1 (each clamped to at most 1, the length
  // taken in float) leaves the time line, whether or not keys went.
  void closeDeletedGap(double t0, double t1, bool beginEdge);
};

// The first and last index of the keys a range selects; empty when last < first.
struct KeyRange {
  int first = 0;
  int last = -1;
  bool empty() const { return last < first; }
};

// The key range rule over n ascending times: from the first time not below t0, on while below t1;
// a last time past t1 is left out.
template <class KeyAt>
KeyRange selectKeyRange(int n, KeyAt keyAt, double t0, double t1) {
  int first = 0;
  while (first < n && !(keyAt(first) - t0 > -kKeyTimeTolerance)) ++first;
  if (first == n) return {};
  int last = first;
  while (t1 - keyAt(last) > kKeyTimeTolerance && last < n - 1) ++last;
  if (keyAt(last) - t1 > kKeyTimeTolerance) {
    if (last == first) return {};
    --last;
  }
  return {first, last};
}

// The deletion's range: t0 and t1 clamped to at most 1, the range rule, then the edges left out
// unless asked for (only while t0 < t1).
template <class KeyAt>
KeyRange selectDeletionRange(int n, KeyAt keyAt, double& t0, double& t1, bool beginEdge, bool endEdge) {
  if (t0 > 1) t0 = 1;
  if (t1 > 1) t1 = 1;
  KeyRange range = selectKeyRange(n, keyAt, t0, t1);
  if (range.empty() || !(t0 < t1)) return range;
  if (!beginEdge && std::abs(keyAt(range.first) - t0) < kKeyTimeTolerance) ++range.first;
  if (!endEdge && std::abs(keyAt(range.last) - t1) < kKeyTimeTolerance) --range.last;
  return range;
}

// The renormalisation of a span inserted (removed) at a fraction: times before it scale by g, times
// from it move by e and then scale.
struct KeyShift {
  double e;
  double g;
  double p;
  bool inclusive;

  KeyShift(double at, double to, bool inclusive)
      : e(to - at), g(1 / (to - at + 1)), p(at > 1 ? 1 : at), inclusive(inclusive) {}
  bool startsMoved(double k) const {
    return inclusive ? k - p > -kKeyTimeTolerance : k - p > kKeyTimeTolerance;
  }
  float map(double k, bool moved) const { return float(moved ? (k + e) * g : k * g); }
};

void shiftKeyTimes(M_<float>& key, double at, double to, bool inclusive);
void rescaleKeyTimes(M_<float>& key, double a, double b);

// The drawing colour of a target's tracks: red while its track flag is on, blue while off.
std::uint32_t trackColourOf(Node* target);
// Whether the node is a part of a model.
bool isModelPart(const Node* node);
// Whether the field is the node's field of that name.
bool isFieldNamed(Node* node, const Field* field, const char* name);

// When the timeline shows a track bound to the target's field (the strip's filter flags; without a
// filter every kind shows): rotations of a part's rotation or ikRot and a camera's orientation;
// positions of a part's translation or ikPos and a camera's position; a part's fka and fkb and a
// camera's zoom and fieldOfView; camera switches; morphs of a part.
bool showsRotationKeys(const KeyStrip& strip, Node* target, Field* field);
bool showsPositionKeys(const KeyStrip& strip, Node* target, Field* field);
bool showsScalarKeys(const KeyStrip& strip, Node* target, Field* field);
bool showsCameraKeys(const KeyStrip& strip);
bool showsMorphKeys(const KeyStrip& strip, Node* target);

// ---------------------------------------------------------------------------------------------
// The shared bodies

template <class V>
void SamplePose::copyKeyList(const M_<float>& key, const M_<V>& values, int blockSize, double t0, double t1,
                             Node* target, int fieldId) {
  const KeyRange range = selectKeyRange(
      key.count, [&](int i) { return double(key[unsigned(i)]); }, t0, t1);
  if (range.empty()) return;
  PoseClipboard& clipboard = g_poseClipboard;
  clipboard.counts.append(range.last - range.first + 1);
  clipboard.targets.append(Ptr<Node>(target));
  clipboard.fieldIds.append(fieldId);
  for (int i = range.first; i <= range.last; ++i) {
    clipboard.keyTimes.append(key[unsigned(i)]);
    for (int j = 0; j < blockSize; ++j) clipboard.appendValue(values[unsigned(i * blockSize + j)]);
  }
}

template <class V>
void SamplePose::deleteKeyList(M_<float>& key, M_<V>& values, int blockSize, double t0, double t1,
                               bool beginEdge, bool endEdge) {
  const KeyRange range = selectDeletionRange(
      key.count, [&](int i) { return double(key[unsigned(i)]); }, t0, t1, beginEdge, endEdge);
  if (range.empty()) return;
  const int n = range.last - range.first + 1;
  if (blockSize > 0) (void)values[unsigned((range.last + 1) * blockSize - 1)];  // refused before any change
  values.eraseRange(range.first * blockSize, n * blockSize);
  key.eraseRange(range.first, n);
}

template <class V>
void SamplePose::sortKeyList(M_<float>& key, M_<V>& values, int blockSize, int* keyIndex, float time) {
  key[unsigned(*keyIndex)] = time;
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < key.count; ++i) {
      if (!(key[unsigned(i + 1)] < key[unsigned(i)])) continue;
      std::swap(key[unsigned(i)], key[unsigned(i + 1)]);
      for (int j = 0; j < blockSize; ++j)
        std::swap(values[unsigned(i * blockSize + j)], values[unsigned((i + 1) * blockSize + j)]);
      if (*keyIndex == i)
        *keyIndex = i + 1;
      else if (*keyIndex == i + 1)
        *keyIndex = i;
      swapped = true;
    }
  }
}
