#pragma once

// Accelerators: drivers that move a value through phases, each of which waits
// for its delay, accelerates for its attack time, keeps its speed for its
// sustain time and slows to a stop over its decay time. RotAccelerator turns a
// rotation about one axis per phase.

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"

// The distance a phase has covered tau seconds after its delay (tau > 0), with
// acceleration a, attack time A, sustain time S and decay time D. After the
// decay the distance keeps its final value; a phase without decay time stops at
// once.
float acceleratorPhaseDistance(float tau, float a, float attack, float sustain, float decay);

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
