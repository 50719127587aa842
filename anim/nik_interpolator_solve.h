#pragma once

// The solve a NikInterpolator runs for its model during the IK pass. Not built yet: the call is
// logged once per model and nothing moves.

class Art;
class Node;
class Quiltex;

void runNikInterpolatorSolve(Node& interpolator, Quiltex& model, Art* part = nullptr);
