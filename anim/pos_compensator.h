#pragma once

// PosCompensator: corrects a model's position during chosen stretches of an animation, the moment
// ranges [from, to) of the animation fraction. An animation's frame code calls comp with the current
// fraction and a part; a fraction inside a range makes the compensator its model's current one, which
// the pose interpolation reads. The correction itself (relPos) belongs to that interpolation.

#include "core/field.h"
#include "nodes/node_class.h"
#include "nodes/sample_pose.h"

class Art;

class PosCompensator : public NodeClass<PosCompensator, Node, NodeTypeId::PosCompensator, 2, 1>,
                       public SamplePose {
 public:
  PosCompensator() { setFields(&moment, &relPos); }

  // The track operations work on whole ranges, each by its start (anim/track_keys.cpp): a copy
  // adds both ends of a range as key times and its relPos as the value; shifts and rescales move
  // both ends alike; a range is drawn as a black bar. A click near a range's start (up to its
  // middle) selects the start, further on its end (g_timelineKeySelection.rangeEnd); setKeyTime
  // moves that end without sorting.
  void copyKeys(double t0, double t1, Node* target, int fieldId) override;
  void deleteKeys(double t0, double t1, bool beginEdge, bool endEdge, bool closeGap) override;
  void shiftKeys(double at, double to, bool inclusive) override;
  void rescaleKeys(double a, double b) override;
  void drawKeys(const KeyStrip& strip, Node* target, Field* field) override;
  bool hitKey(const KeyClick& click, float fraction) override;
  void setKeyTime(int* keyIndex, float time) override;

  // Remembers the fraction, the part and its model's first part; when the fraction lies in a
  // range (the last such range wins) the compensator becomes the model's current one and the range
  // is recorded. A part without a model, or a model without parts, throws the compensator.
  void comp(float fraction, Art& part);

  FD<Vec2<float>, Multiple> moment;
  FD<Vec3<float>, Multiple> relPos;

  float lastFraction = 0;
  Art* part = nullptr;       // not owned
  Art* firstPart = nullptr;  // not owned
  int matchedRange = -1;
};
