#pragma once

// A left press in modelling mode that reaches a model's patches: a rubber band, the transform tool's
// lever and pivot handles, or the control point under the mouse. True when the press was handled; false lets
// the dispatcher go on (a pan, a pick).

class Quiltex;

bool clickPatchOrCage(Quiltex& model);
