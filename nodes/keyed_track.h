#pragma once

// The track operations of the tracks with one value of type V per key (the scalar, position and
// orientation interpolators and the camera selector). Self has the float list `key` and the value
// list `keyValue`, and says when the timeline shows it (showsKeysOf) and in which colour a key is
// drawn (keyColour).

#include "core/field.h"
#include "core/node.h"
#include "nodes/key_deletion.h"
#include "nodes/key_setting.h"
#include "nodes/sample_pose.h"

template <class Self, class V>
class KeyedTrack : public SamplePose {
 public:
  void copyKeys(double t0, double t1, Node* target, int fieldId) override {
    copyKeyList(keys(), values(), 1, t0, t1, target, fieldId);
  }
  void deleteKeys(double t0, double t1, bool beginEdge, bool endEdge, bool closeGap) override {
    deleteKeyList(keys(), values(), 1, t0, t1, beginEdge, endEdge);
    if (closeGap) closeDeletedGap(t0, t1, beginEdge);
  }
  void shiftKeys(double at, double to, bool inclusive) override { shiftKeyTimes(keys(), at, to, inclusive); }
  void rescaleKeys(double a, double b) override { rescaleKeyTimes(keys(), a, b); }

  // Also spelt setKeyAtFraction. A track without keys first gets the keys 0 and 1 holding the
  // class's start value (Self::emptyTrackEndValue); then the field's value is set at the fraction
  // (nodes/key_setting.h), which becomes the current key.
  void keyFromTarget(float fraction, Node* target, Field* field) override {
    V value{};
    if (!Self::valueFromTarget(target, field, value)) return;
    M_<float>& key = keys();
    M_<V>& keyValue = values();
    if (key.count == 0) {
      V end{};
      Self::emptyTrackEndValue(target, end);
      keyValue.resize(0);
      key.append(0).append(1);
      keyValue.append(end).append(end);
    }
    setKeyValue(key, fraction, value, keyValue, (*self().fieldInts())[0u]);
  }

  void deleteKeyAt(float time) override { deleteKeyAtTime(time, keys(), values(), *self().fieldInts(), V{}); }

  void drawKeys(const KeyStrip& strip, Node* target, Field* field) override {
    if (!Self::showsKeysOf(strip, target, field)) return;
    const M_<float>& key = keys();
    const std::uint32_t trackColour = trackColourOf(target);  // looked up once, not per key
    for (int i = 0; i < key.count; ++i) {
      const int c = strip.column(key[unsigned(i)]);
      if (c < 0) continue;
      if (c > strip.trackWidth()) break;
      strip.drawKeyBar(c, Self::keyColour(trackColour, values(), i));
    }
  }

  bool hitKey(const KeyClick& click, float fraction) override { return hitKeyList(keys(), click, fraction); }
  void setKeyTime(int* keyIndex, float time) override { sortKeyList(keys(), values(), 1, keyIndex, time); }

  // The colour of every key of a track: its target's (by the target's track flag).
  static std::uint32_t keyColour(std::uint32_t trackColour, const M_<V>&, int) { return trackColour; }

  // The values the keys 0 and 1 of a track without keys start with: none, 0, no turn, the origin.
  static void emptyTrackEndValue(Node*, V&) {}

  // The value of a single field of type V.
  static bool valueFromTarget(Node*, Field* field, V& value) {
    if (!field || field->typeCode() != fieldTypeCode<V, Single>()) return false;
    value = static_cast<FD<V, Single>*>(field)->value;
    return true;
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  M_<float>& keys() { return self().key.value; }
  M_<V>& values() { return self().keyValue.value; }
};
