#pragma once

// Parts, effects and models point at each other with plain pointers: a part's
// model and effective effect, an effect's part list, a model's flat part and
// effect lists, the corners and user lists of other parts. The parts and
// effects alive are kept here, so that one going away clears the pointers to
// it that the others still hold, and no list names a deleted node.

#include <unordered_set>

class Art;
class Effect;

std::unordered_set<Art*>& liveParts();
std::unordered_set<Effect*>& liveEffects();
