#pragma once

// The members of the lathe generators that the effects carry out (core/layer_operations.h):
// revolving a CCLathe's arc chain, closing it, its join step, and the band distances of a lathe's
// segment lengths. installEffectOperations fills their entries of the table.

#include "core/array.h"
#include "core/ptr.h"
#include "core/values.h"

class CCLathe;
class LatheJoin;
class Node;

void applyCCLathe(CCLathe& lathe, M_<Vec3<float>>& list, int first);
void recomputeCCLatheCurve(CCLathe& lathe);
void joinCCLatheStep(CCLathe& lathe, M_<Ptr<Node>>& generators, LatheJoin& join);
// boundaries: the band boundaries when the counts and the segments agree in number (else emptied);
// lengths: the segment lengths, returned.
M_<float>& latheBandDistances(const M_<float>& segmentLengths, const M_<int>& bands, M_<float>& boundaries,
                              M_<float>& lengths);

void installEffectOperations();
