#pragma once

// After patches left a model, the control-point morphs of an animation drop the points that no longer
// exist. Not built yet: the morphs keep their points, and the log says so once per call.

class Anim;
class Quiltex;

void pruneStaleMorphPoints(Anim& anim, Quiltex& model);
