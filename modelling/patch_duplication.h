#pragma once

// Copies of the patches that own the selected control points, each with control points of its own:
// the shared points the patches use are duplicated in the model's cp and cw first and every copy's
// cpIndex maps to the duplicates. "duplicate selected patches" (Ctrl F7) shows the Duplicate options,
// whose run makes rows or rings of copies, each iteration placed by a cumulative scale, rotation and
// translation; "duplicate mirror selected patches" makes a named mirror twin of each patch on the
// other side of x = 0.

#include "core/array.h"
#include "core/ptr.h"
#include "modelling/modelling_tools.h"

class Duplicate;
class Node;
class NurbsPatch;
class Quiltex;


// A DEF name of more than one character beginning 'r' (right) or 'l' (left) whose second character
// is '_' or an upper-case letter.
bool hasRightPrefix(const NurbsPatch& patch);
bool hasLeftPrefix(const NurbsPatch& patch);

// The patches of the selected control points, from the first point on, each followed by its mirror
// twin; each once.
void collectSelectedPatchesWithTwins(M_<NurbsPatch*>& list);
// Every control point of the model a listed patch uses gets a copy appended to cp and cw, in
// ascending order; map (sized to the old point count) gives the copy's index, 0 for unused points.
void duplicateUsedControlPoints(Quiltex& model, const M_<NurbsPatch*>& list, M_<int>& map);

// "duplicate selected patches" (also Ctrl F7; also spelled duplicate): the options in the node
// control panel, brought to the front.
void duplicate();
// The options' run: `iterations` rounds of copies of the listed patches (a twin pair stays a pair).
void runDuplicate(Duplicate& options);
// "duplicate mirror selected patches": a mirror twin for each listed patch.
void duplicateMirror();
