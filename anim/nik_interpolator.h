#pragma once

// NikInterpolator: poses a chain of parts (a tail, a spine) along a quadratic NURBS curve. Each key
// holds m values, the control points as pairs: value 2k is the long and 2k + 1 the short variant
// of control point k. At a fraction the values are interpolated between keys (the current points);
// the model's IK pass then lays the chain's bones along the curve (anim/nik_interpolator_solve).
// An onFrame line "N.calc(v, P)" prepares the chain from part P and evaluates the keys.

#include "core/field.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"
#include "nodes/sample_pose.h"
#include "nodes/visual_aid.h"

class Anim;
class Art;
class Quiltex;

class NikInterpolator : public NodeClass<NikInterpolator, Node, NodeTypeId::NikInterpolator, 10, 4>,
                        public SamplePose,
                        public VisualAid {
 public:
  NikInterpolator();

  // selectShort: the short point of a pair is the one selected; calcLongOnly: the fit uses the long
  // polygon alone (the shown Anim steps again); snapTwin (push): the selected pair's short point
  // takes its long point.
  void setSelectShort(const bool& on);
  void setCalcLongOnly(const bool& on);
  void pressSnapTwin(const bool&);
  // The three polygons take m / 2 points.
  void update() override;

  // A new track for the part: bound by a calc line of the Anim's onFrame, named after the part,
  // long-only, its chain from the part and two equal keys of a gentle arc from the part's joint to
  // the chain's end. False, changing nothing, when the binding is refused.
  bool setup(Art& part, Anim& anim);
  // The chain from the part: the part's parent first when the part has ik on; then down the first
  // children to a part with rh on, a pinned part once the chain has more than one, or a part
  // without children. Each part records the track.
  void buildChain(Art& part);
  // The current points at the fraction: the keys' values blended linearly; fewer than two keys or
  // a fraction before the first key leave them.
  void evaluate(float fraction);
  // The calc line's body: the chain from the part, the current points at the fraction, and the
  // part's model waits with the track for its IK pass.
  void prepare(float fraction, Art& part);
  // Writes point p as value 2k + side of the key at time t (a new key starts as a copy of the next
  // key's values, or zeros after the last); the current key and value follow.
  void writeKey(float t, const Vec3<float>& p, int k, int m, int side);
  // The key at or after t becomes the current key and the pair's selected point the current value.
  void selectKey(float t, int k, int m);
  // The current pairs written as keys at t (also spelt Anim::keyNikInterpolator): both points of
  // every pair, the last pair first, into blocks of the current points' count.
  void keyCurrentPairs(float t);
  // The point of the second current index (raised to even: a pair's long point) becomes p; false
  // when that index lies outside the values.
  bool snapSelectedPoint(const Vec3<float>& p);
  // The selected short point takes its long point (value v + 1 takes v for an even v, v takes
  // v - 1 for an odd one).
  void snapSelectedPair();
  // Removes the selected control point of the key curve (the pair of the second current index) from
  // every key, with its weight; the knots become integer clamped for the points left. Only while an
  // Anim is shown, whose step it asks for; returns that Anim, or null when nothing changed (no Anim,
  // an empty block or a selected pair outside it, which is logged).
  Anim* deleteSelectedKey();
  // Values per key.
  int valuesPerKey() const { return key.value.count ? keyValue.value.count / key.value.count : 0; }

  // The track operations over blocks of valuesPerKey points. A copy records the values per key in
  // the clipboard's count stream after the key count, so a paste knows the block of each key.
  void copyKeys(double t0, double t1, Node* target, int fieldId) override;
  void deleteKeys(double t0, double t1, bool beginEdge, bool endEdge, bool closeGap) override;
  void shiftKeys(double at, double to, bool inclusive) override;
  void rescaleKeys(double a, double b) override;
  void drawKeys(const KeyStrip& strip, Node* target, Field* field) override;
  bool hitKey(const KeyClick& click, float fraction) override;
  void setKeyTime(int* keyIndex, float time) override;

  OnSet<NikInterpolator, bool, Single, &NikInterpolator::setSelectShort> selectShort{this, false};
  OnSet<NikInterpolator, bool, Single, &NikInterpolator::setCalcLongOnly> calcLongOnly{this, false};
  OnSet<NikInterpolator, bool, Single, &NikInterpolator::pressSnapTwin> snapTwin{this, false};
  // The key-point drag of the handles reads them: the twin pairs and the straight short chain.
  FD<bool, Single> autoBeginTwin{false};
  FD<bool, Single> autoEndTwin{true};
  FD<bool, Single> autoStraightShort{true};
  FD<float, Multiple> key;
  FD<Vec3<float>, Multiple> keyValue;
  FD<float, Multiple> weight;
  FD<float, Multiple> knot;

  int selectShortFlag = 0;
  M_<Vec3<float>> current;
  M_<Vec3<float>> longPolygon, shortPolygon, workingPolygon;
  M_<Art*> chain;
  Quiltex* model = nullptr;
};
