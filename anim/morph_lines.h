#pragma once

// The morph lines of an animation's onFrame code: "M.morph(f, P)" plays the CPMorpher M on part P.

#include <functional>

class Anim;
class Art;
class CPMorpher;
class Function;
class Node;

// Visits the morpher and part of every morph line of the Anim's onFrame function, the last line
// first. Lines whose morpher is no CPMorpher or whose target is no part are passed over.
void forEachMorphLine(Anim& anim, const std::function<void(CPMorpher&, Art&)>& visit);
// The same for the morph lines of one script function.
void forEachFunctionMorphLine(Function& function, const std::function<void(CPMorpher&, Art&)>& visit);

// A control point the target no longer references leaves every CPMorpher that the function's morph
// lines play on the target: each cpIndex entry naming it, with its offsets in every key.
void removeMorphPointIndex(Node& target, int pointIndex, Function& function);

// Also spelt Anim::updateMorpherChannelsForSelection. Every morph line's morpher gives up the
// selected points of its part: the selected control points while the part's model animates them
// (animCP), its selected vertices otherwise. Then both selections are empty, the model replays its
// morphs at the next draw and an Anim that is not playing is evaluated once more.
void updateMorpherChannelsForSelection(Anim& anim);
