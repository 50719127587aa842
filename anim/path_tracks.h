#pragma once

// Tracks along curves: CCPath moves along a chain of arcs (its evaluation belongs to the coordinate
// effects, anim/cc_path.cpp) and NurbsTrack along straight and curved segments through its keyed
// points (anim/nurbs_track.cpp).

#include "core/field.h"
#include "core/on_set_field.h"
#include "nodes/list_element_operations.h"
#include "nodes/node_class.h"
#include "nodes/sample_pose.h"
#include "nodes/visual_aid.h"

class CCPath : public NodeClass<CCPath, Node, NodeTypeId::CCPath, 9, 1> {
 public:
  CCPath() {
    setFields(&set_fraction, &fraction_changed, &location, &orientation, &curve, &distance, &zAngle,
              &rot_changed, &pos_changed);
  }

  // set_fraction, once stored: the position and rotation along the path at the fraction are sent
  // along pos_changed and rot_changed, and the fraction along fraction_changed.
  void evaluatePath();

  AfterSet<CCPath, float, Single, &CCPath::evaluatePath> set_fraction{this};
  FD<float, Single> fraction_changed{0};
  FD<Vec3<float>, Single> location;
  FD<Rotation, Single> orientation;
  // Pairs [begin angle, angle difference] in radians, one distance and one z angle per pair.
  FD<float, Multiple> curve;
  FD<float, Multiple> distance;
  FD<float, Multiple> zAngle;
  FD<Rotation, Single> rot_changed;
  FD<Vec3<float>, Single> pos_changed;
};

class NurbsTrack : public NodeClass<NurbsTrack, Node, NodeTypeId::NurbsTrack, 5, 3>,
                   public SamplePose,
                   public VisualAid,
                   public ListElementOperations {
 public:
  NurbsTrack() { setFields(&frame, &key, &keyValue, &dim, &pos); }

  // frame, once stored: the point of the segment of the frame's key interval is sent along pos. A
  // dim that does not fit keyValue is logged once per track and pos keeps its value.
  void evaluateTrack();
  // keyValue: takes the list, rebuilds the track's handles and steps the Anim shown in the control
  // panel once, so the pose follows the new values.
  void setKeyValues(const M_<Vec3<float>>& values);
  // Rebuilds the weights (all 1), each segment's first key value and first knot, and the clamped
  // knot vectors of the curved segments (more than 2 values); consecutive segments share their
  // boundary value.
  void update() override;
  // Whether every segment's values lie within the key values, so evaluation reads none outside.
  bool spansFitValues() const;

  // One segment as the working lists hold it: its values and weights, and for a curved segment its
  // knots and the curve's parameter range.
  struct Segment {
    const Vec3<float>* values = nullptr;
    const float* weights = nullptr;
    const float* knots = nullptr;
    int count = 0;
    float first = 0;
    float last = 0;
  };
  // Segment s, the working lists first rebuilt when dim or the number of key values changed since
  // they were made (an edit may retype dim without changing its length). False when the lists do
  // not hold the segment whole; every index is checked against the list it reads.
  bool segment(int s, Segment& out);

  // Inserts a key at the given fraction of the way from key k to key k + 1; the new key interval
  // takes a copy of interval k's curve points. Nothing when k has no next key.
  void insertKey(float fraction, int k);
  // Removes key k; the interval that ended or started at it goes with its curve points.
  void deleteKey(int k);
  // The keyValue group's length arrows insert or delete a key at the key index held in the second
  // element index.
  bool changeGroupLength(int firstField, int part) override;

  // The track operations it has (anim/track_keys.cpp): rescaling, drawing as a position track,
  // selecting and moving a key (its value going along).
  void rescaleKeys(double a, double b) override;
  void drawKeys(const KeyStrip& strip, Node* target, Field* field) override;
  bool hitKey(const KeyClick& click, float fraction) override;
  void setKeyTime(int* keyIndex, float time) override;

  AfterSet<NurbsTrack, float, Single, &NurbsTrack::evaluateTrack> frame{this};
  FD<float, Multiple> key;
  OnSet<NurbsTrack, Vec3<float>, Multiple, &NurbsTrack::setKeyValues> keyValue{this};
  // The number of curve points of each key interval.
  FD<int, Multiple> dim;
  FD<Vec3<float>, Single> pos;

  // Working lists of the evaluation, made by update.
  M_<float> weights;
  M_<float> knots;
  M_<int> valueStarts;
  M_<int> knotStarts;
  // The dim the working lists were made from.
  M_<int> tableDim;
  bool misfitReported = false;
  int order = 3;
  int degree = 2;
};
