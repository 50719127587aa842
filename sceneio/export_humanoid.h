#pragma once

// The H-Anim form of exported models: a model's part tree as an HAnimHumanoid's joints, and the
// control-point morphs its animations drive as HAnimDisplacers whose weights scalar interpolators
// animate.

#include "core/array.h"
#include "core/ptr.h"

class Art;
class HAnimJoint;
class Node;
class Quiltex;

// Gives the model its humanoid (its export node; any previous one is released): one HAnimJoint per
// exported part, named after it (an unnamed part's joint gets "joint" + its number) and turned by
// its rotation, top-level parts in the skeleton, and every joint in the humanoid's joints in depth-
// first order, which is the order of the model's flat part list: a part's joint index is its flat
// index.
void buildHumanoidForModel(Quiltex& model);
// The joints of the part's exported children below joint, each also appended to joints.
void addChildJoints(Art& part, HAnimJoint& joint, M_<Ptr<Node>>& joints);

// Whether key i of a morph with pointsPerKey points moves any of them.
bool morphTargetMoves(int key, int pointsPerKey, const M_<Vec3<float>>& keyValue);

// Turns each triple (TimeSensor, part, CPMorpher) of the list into displacers on the part's joint of
// its model's humanoid, one per key that moves points, each with a ScalarInterpolator that the clock
// drives (appended to interpolators). A part whose model has no humanoid is passed over; a joint
// index outside the humanoid's joints skips the triple with a log line. The ROUTEs are added.
void buildMorphDisplacers(const M_<Ptr<Node>>& triples, M_<Ptr<Node>>& interpolators);
