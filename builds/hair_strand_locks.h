#pragma once

// Locks along strands, and strands handed to the model as patches.

#include "core/values.h"

class Hair;
class Strand;

// A chain of small square locks (0.01 wide, across the strand) for the strand, one centred at each
// of its points and turned to follow the curve there; the first is a new top-level lock of the
// hair, each later one hangs in the lock before it and is fed by its whole square. In a model the
// locks' points join the model's shared points. A strand without points makes none.
void createLocksAlongStrand(Strand& strand, Hair& hair);

// Every strand's tube patch appended to the build list of the model of the hair's part, in the
// hair's order. False, nothing changed, without a part in a model.
bool convertHairToPatches(Hair& hair);

// v turned by the angle a (radians).
Vec2<float> rotateVec2(float a, Vec2<float> v);
