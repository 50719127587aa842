#pragma once

// The interpolators that are the animation's own tracks: position and
// orientation interpolators, and the camera selector, which switches the live
// viewpoint at its keys.

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "nodes/interpolate.h"
#include "nodes/keyed_track.h"
#include "nodes/node_class.h"

class PositionInterpolator
    : public KeyedInterpolator<PositionInterpolator, NodeTypeId::PositionInterpolator, Vec3<float>>,
      public KeyedTrack<PositionInterpolator, Vec3<float>> {
 public:
  static bool showsKeysOf(const KeyStrip& strip, Node* target, Field* field) {
    return showsPositionKeys(strip, target, field);
  }
  // A part under IK starts a new track at its IK position.
  static void emptyTrackEndValue(Node* target, Vec3<float>& value);
};

class OrientationInterpolator
    : public KeyedInterpolator<OrientationInterpolator, NodeTypeId::OrientationInterpolator, Rotation>,
      public KeyedTrack<OrientationInterpolator, Rotation> {
 public:
  static bool showsKeysOf(const KeyStrip& strip, Node* target, Field* field) {
    return showsRotationKeys(strip, target, field);
  }
};

// Its keys are the viewpoints switched to; keying stores the keyed viewpoint itself (none for a
// node that is no Viewpoint; a new track holds it at both ends), and each key is drawn in the
// colour of its own viewpoint's track flag.
class CameraSelector : public NodeClass<CameraSelector, Node, NodeTypeId::CameraSelector, 3, 1>,
                       public KeyedTrack<CameraSelector, Ptr<Node>> {
 public:
  CameraSelector();
  static bool showsKeysOf(const KeyStrip& strip, Node*, Field*) { return showsCameraKeys(strip); }
  static std::uint32_t keyColour(std::uint32_t, const M_<Ptr<Node>>& viewpoints, int i) {
    return trackColourOf(viewpoints[unsigned(i)].get());
  }
  static bool valueFromTarget(Node* target, Field*, Ptr<Node>& value);
  static void emptyTrackEndValue(Node* target, Ptr<Node>& value) { value = target; }
  // Cuts the longer of key and keyValue to the length of the shorter.
  void update() override;
  // set_fraction: the selector is evaluated at the stored fraction.
  void evaluate();

  AfterSet<CameraSelector, float, Single, &CameraSelector::evaluate> set_fraction{this};
  FD<float, Multiple> key;
  // The viewpoints, one per key.
  FD<Ptr<Node>, Multiple> keyValue;
};

// Evaluate at set_fraction and send the result (see nodes/interpolate.h).
void evaluateInterpolator(PositionInterpolator& interpolator);
void evaluateInterpolator(OrientationInterpolator& interpolator);
// No blend: the camera of the last key at or below the fraction is made live.
// A key value that is not a Viewpoint is passed over.
void evaluateInterpolator(CameraSelector& selector);
