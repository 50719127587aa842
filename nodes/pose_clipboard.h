#pragma once

// The pose clipboard: the keys of every track of an animation section, copied by the Anim's copy
// and read by its paste. Each copied track adds its key count (and, for a control-point morph, its
// point count and points; for a curve-IK track, its values per key) to the count stream, its target and field id, its key times and its
// values to the list of their type; the lists are read back in that order.

#include "core/array.h"
#include "core/node.h"
#include "core/ptr.h"
#include "core/values.h"

struct PoseClipboard {
  // Field ids of the tracks that are not bound to one field of their target.
  static constexpr int kCompensationTrack = -1;
  static constexpr int kMorphTrack = -2;
  static constexpr int kNikTrack = -3;

  M_<int> counts;
  M_<Ptr<Node>> targets;
  M_<int> fieldIds;
  M_<float> keyTimes;
  M_<Rotation> rotations;
  M_<Vec3<float>> vectors;
  M_<float> floats;
  M_<Ptr<Node>> cameras;

  // The copied section and the animation it came from.
  double copyStart = 0;
  double copyEnd = 0;
  double sourcePeriod = 1;
  int stepsPerSecond = 25;
  // Set by a paste: the copied length in whole source frames and the wanted length, in seconds.
  double copySeconds = 0;
  double pasteSeconds = 0;
  Vec3<float> referencePosition{0, 0, 0};
  Rotation referenceRotation{0, 0, 1, 0};

  // Empties every list and resets the reference pose.
  void clear();

  void appendValue(const Rotation& v) { rotations.append(v); }
  void appendValue(const Vec3<float>& v) { vectors.append(v); }
  void appendValue(float v) { floats.append(v); }
  void appendValue(const Ptr<Node>& v) { cameras.append(v); }
};

// The program's one pose clipboard; it lives for the whole run and is emptied by shut-down.
extern PoseClipboard g_poseClipboard;
