#pragma once

// The solve a NikInterpolator runs for its model during the IK pass: the chain's bones laid one
// after another along the curve of its current points, each keeping its length, the curve's
// control polygon blended between the long and the short variants until the last bone ends at the
// curve's end (or the long polygon alone). It reads and updates the pass's rotation lists.

class Art;
class Node;
class Quiltex;

// Nothing for another node, a chain of fewer than three parts, or (with no forced part) a chain
// whose root is the part the IK drag holds.
void runNikInterpolatorSolve(Node& interpolator, Quiltex& model, Art* forced = nullptr);

// One fit of the chain at blend s of the two polygons (1 the long, 0 the short): the bones from the
// first point along the curve; answers the end's error, or a negative value for a blend outside 0..1.
class NikInterpolator;
double fitNikChain(NikInterpolator& track, double s);
