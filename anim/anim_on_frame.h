#pragma once

// The call of an animation's compiled onFrame function with the fraction of the frame.

class Anim;

// Calls the Function in the Anim's onFrame field, if it holds one, with the fraction.
void runOnFrame(Anim& anim, float fraction);
