#pragma once

// The IK pass of a model: chains of parts whose `ik` flags are set turn so that their end parts
// reach their `ikPos` targets; pinned parts take their IK pose. Targets (ikPos, ikRot) are in the
// model's frame; the parts' matrices are recomputed with the identity as the model's parent. The
// solve is worked out in double precision.

#include "core/array.h"
#include "core/values.h"

class Art;
class Quiltex;

// The joints of a two-bone chain: C the middle part, D the end part, anchor the world position of
// the joint of C's parent. The bones are as long as the pivot points of C and D; the chain bends by
// (pi - the inner angle) blended with C's fka by C's fkb, towards the side where C's ikPos lies.
// Out of reach the chain stretches towards the target and unreachable is set. A bone of no length
// or a target at the anchor leaves solved false: the caller keeps the chain as it was.
struct TwoBoneSolution {
  Vec3<double> middle;
  Vec3<double> end;
  double length = 0;
  bool unreachable = false;
  bool solved = false;
};
TwoBoneSolution solveTwoBoneIK(const Art& c, const Art& d, const Vec3<double>& anchor);

// Runs the solve of every NikInterpolator waiting in the model's list, in order, then empties it.
void runPendingNikInterpolators(Quiltex& model);

// Rotations compose as Rotation4d's product does, "this first, then other": a part's accumulated
// rotation is its own rotation, then its parent's accumulated one. A world turn q becomes the
// rotation of a part whose parent has accumulated P as P * q * P^-1. The walk of the pass and its
// four-part window (solveIKChain) are in builds/part_ik.cpp.

// The rotations one IK pass accumulates, by a part's flat index: each part's rotation in the
// model's frame, and its inverse. A NikInterpolator's solve reads them.
M_<Rotation4d>& ikWorldRotations();
M_<Rotation4d>& ikInverseRotations();
