#pragma once

// After patches left a model, the control-point morphs of an animation drop the points that no longer
// exist: for every morph line on a part of the model, each cpIndex entry that names no control-point
// reference of the part, or a reference whose patch left the model or has no such point, leaves
// the morph with its value in every key.

class Anim;
class Quiltex;

void pruneStaleMorphPoints(Anim& anim, Quiltex& model);
