#pragma once

// What the lathe generators' join steps share: their reversed copy stands in element 0 of the
// surface's generator list while the branch join's seam solve runs.

#include "core/array.h"
#include "core/ptr.h"
#include "nodes/alathe.h"

class Node;

// Runs the join's seam solve with copy in element 0 of generators, then puts back what was there,
// on every path. An empty list throws it before anything changes.
void solveWithReversedCopy(M_<Ptr<Node>>& generators, Node& copy, LatheJoin& join);
