#pragma once

// "output coord interpolator": the model that the open animation moves, baked into a file of its mesh at
// every step of the animation (sceneio/coord_interpolator_export), beside the model file.

class Anim;
class Quiltex;

// The export of the model over the animation's steps. A looping animation whose steps would run past
// its end (its keys would not ascend) is refused with a message. True when the file was written.
bool writeCoordInterpolatorX3d(Quiltex& model, Anim& anim);

// The model whose part the animation's onFrame function names first; none without one.
Quiltex* modelMovedByAnim(Anim& anim);

// The menu command: the open animation's model; a message when there is no animation or no model.
void outputCoordInterpolators();
