#pragma once

// A left press in modelling mode that reaches a model's patches: a hair lock's border point in the
// region mode, a rubber band, the transform tool's lever and pivot handles, or the control point
// under the mouse (a Strand's makes its attachment the current one). True when the press was
// handled; false lets the dispatcher go on (a pan, a pick).

class Quiltex;

bool clickPatchOrCage(Quiltex& model);
