#pragma once

// The commands that generate or delete the triangles of selected patches, delete selected patches,
// move them into a GroupBuild or turn them into hair locks, and the control-point detach of the
// vertex break.

#include "core/array.h"
#include "core/ptr.h"

class Node;
class NurbsPatch;

// The patches owning selected control points, each once in the model's patch order, get their Stem
// and triangles; the selection is emptied first.
void generatePolysForSelectedPoints();
// Ctrl F4: a selected Hair builds; selected points' patches get their triangles; otherwise a selected
// build's patches do (or, with the cut and insert tool armed, the pending inserts' split phase runs).
void generatePoliesForSelectedPatches();
// The triangles of the selected NurbsPatch row (or of a Strand's tube) are deleted.
void deletePolysForSelectedPatches();
// The patches of the selected control points and their mirror twins leave the scene.
void deleteSelectedPatches();
// On a GroupBuild row: the selected points' patches move into its build list. On a Hair row: every
// selected point's patch becomes a Lock of the hair and leaves the scene.
void addSelectedPatches();
// Unless the patch is in either list already: a new Lock takes its net and joins locks; the patch
// joins removed.
void makeLockFromPatch(M_<Ptr<Node>>& locks, NurbsPatch& patch, M_<NurbsPatch*>& removed);
// Point i of the patch gets a shared control point of its own (its weighted position and weight
// appended to the model's cp and cw; the old entry goes when no patch uses it), then the patch and its
// model rebuild; with the model's autoStitch on the patches regenerate and the close vertices of its
// shown parts join again. B on a selected patch runs it on the first selected point (the unstitch of
// one patch point). An index outside the patch changes nothing.
void detachControlPoint(int i, NurbsPatch& patch);
