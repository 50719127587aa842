#pragma once

// Accelerators: drivers that move a value through phases, each of which waits
// for its delay, accelerates for its attack time, keeps its speed for its
// sustain time and slows to a stop over its decay time. FloatAccelerator adds
// the phases' distances, PosAccelerator moves along one direction per phase and
// RotAccelerator turns about one axis per phase.

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"

// The distance a phase has covered tau seconds after its delay (tau > 0), with
// acceleration a, attack time A, sustain time S and decay time D. After the
// decay the distance keeps its final value; a phase without decay time stops at
// once.
float acceleratorPhaseDistance(float tau, float a, float attack, float sustain, float decay);

// Calls add(i, distance) for every phase i under way at the time (seconds after
// the start, fracMult applied by the caller), in phase order, except leftOut (-1
// leaves none out). The lists are parallel: one shorter than delay throws when
// its element is read (M_<float>*).
template <class Accelerator, class Add>
void forEachPhaseUnderWay(Accelerator& accelerator, int leftOut, float time, Add add) {
  for (int i = 0; i < accelerator.delay.value.count; ++i) {
    if (i == leftOut) continue;
    const float tau = time - accelerator.delay.value[unsigned(i)];
    if (!(tau > 0)) continue;
    add(i, acceleratorPhaseDistance(
               tau, accelerator.accelerate.value[unsigned(i)], accelerator.attack.value[unsigned(i)],
               accelerator.sustain.value[unsigned(i)], accelerator.decay.value[unsigned(i)]));
  }
}

class FloatAccelerator : public NodeClass<FloatAccelerator, Node, NodeTypeId::FloatAccelerator, 10, 1> {
 public:
  FloatAccelerator();

  // set_fraction, once stored: sends init plus every phase's distance at
  // fraction x fracMult seconds along value_changed, then the fraction along
  // fraction_changed.
  void sendAtFraction();

  AfterSet<FloatAccelerator, float, Single, &FloatAccelerator::sendAtFraction> set_fraction{this};
  FD<float, Single> fraction_changed{0};
  FD<float, Single> value_changed{0};
  FD<float, Single> fracMult{1};
  FD<float, Single> init{0};
  FD<float, Multiple> delay;
  FD<float, Multiple> accelerate;
  FD<float, Multiple> attack;
  FD<float, Multiple> sustain;
  FD<float, Multiple> decay;
};

class PosAccelerator : public NodeClass<PosAccelerator, Node, NodeTypeId::PosAccelerator, 11, 1> {
 public:
  PosAccelerator();

  // set_fraction, once stored: sends init moved by every phase's distance along
  // its direction (as stored, not normalised) at fraction x fracMult seconds,
  // then the fraction along fraction_changed.
  void sendAtFraction();

  AfterSet<PosAccelerator, float, Single, &PosAccelerator::sendAtFraction> set_fraction{this};
  FD<float, Single> fraction_changed{0};
  FD<Vec3<float>, Single> value_changed;
  FD<float, Single> fracMult{1};
  FD<Vec3<float>, Single> init;
  FD<Vec3<float>, Multiple> direction;
  FD<float, Multiple> delay;
  FD<float, Multiple> accelerate;
  FD<float, Multiple> attack;
  FD<float, Multiple> sustain;
  FD<float, Multiple> decay;
};

class RotAccelerator : public NodeClass<RotAccelerator, Node, NodeTypeId::RotAccelerator, 13, 1> {
 public:
  RotAccelerator();

  // set_fraction, once stored: sends the rotation at fraction x fracMult seconds
  // along value_changed, and the fraction along fraction_changed.
  void sendAtFraction();
  // calcForReturn and calcForPose, push buttons: the value is never stored.
  // When the selected node is a RotAccelerator, its shown phase is fitted so
  // that the accelerator ends at its init rotation (return), or at the rotation
  // of the last part its value_changed is routed to (pose).
  void calcForReturnPressed(const bool&);
  void calcForPosePressed(const bool&);

  // The element of the phase lists that the control panel shows.
  int shownPhase() { return elementIndices[0]; }

  AfterSet<RotAccelerator, float, Single, &RotAccelerator::sendAtFraction> set_fraction{this};
  FD<float, Single> fraction_changed{0};
  FD<Rotation, Single> value_changed;
  FD<float, Single> fracMult{1};
  FD<Rotation, Single> init;
  FD<Vec3<float>, Multiple> axis;
  FD<float, Multiple> delay;
  FD<float, Multiple> accelerate;
  FD<float, Multiple> attack;
  FD<float, Multiple> sustain;
  FD<float, Multiple> decay;
  OnSet<RotAccelerator, bool, Single, &RotAccelerator::calcForReturnPressed> calcForReturn{this};
  OnSet<RotAccelerator, bool, Single, &RotAccelerator::calcForPosePressed> calcForPose{this};
};

// The accelerator's rotation at the time (seconds, fracMult not applied): init
// followed by the turn of every phase under way, in phase order, except the
// phase leftOut (-1 leaves none out). A phase list shorter than delay throws.
Rotation evaluateRotAccelerator(int leftOut, float time, RotAccelerator& accelerator);

// "calculate acceleration for return": the selected RotAccelerator's shown phase is fitted so that
// it ends at its init rotation; another selection does nothing.
void calcAccelerationForReturn();
