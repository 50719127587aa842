#pragma once

// The visual aids: the handles each node type shows over the model while it is the selected node,
// and the drags of those handles back into field values. installVisualAids puts the aids of the
// node classes below this layer into the hook table (showNodeAid, dragNodeHandle,
// centerViewOnNodeHandle), dispatched on the node's type.

#include "core/values.h"

class Art;
class Node;
class NurbsPatch;
class Quiltex;
class TransformObj;

void installVisualAids();

// The control cage of the whole model with a marker on every selected control point
// (Quiltex::showCageAid; aids/cage_aid.cpp). A null model, or home mode, only resets the cage holder.
void showCageAid(Quiltex* model);
// While the radial tug is armed: its circle, facing the viewer, around the patch's grabbed point as
// stored, appended to the cage in green. A patch without a grabbed point throws its list.
void appendTugCircle(NurbsPatch& patch);
// Rebuilds the model's cage into the cage line set: every patch writes its points and lines at its
// first cage index (or appends its coarse grid in the coarse cage view).
void rebuildModelCage(Quiltex& model);
// The model's control points and cage lines coloured by ownership: grey, the parts that are not
// selected (1, 0.9, 0.9), the selected part's groups in their colour codes (aids/part_aids.cpp).
void showModelControlPoints(Quiltex& model);
// Widens the bounds (min x, max x, min y, max y, min z, max z) by the points every part keeps in the
// model's frame.
void modelBoundingBox(Quiltex& model, float bounds[6]);
// The object tool's handle lines in the view: one from the pivot (moved by the translation) to each
// handle point, into the tool line shape of the gizmo scene (also spelt TransformObj::buildHandleLines).
void buildTransformObjHandleLines(TransformObj& tool);
// The part clue lets go of its FuseSurface when a part is selected, then holds the last FuseSurface
// of the scene-tree rows whose poly-map drawing is on and shows its aid.
void attachFuseSurfaceToPartClue();
// The ModelMorpher two rows above the selected part's model row when the row between is a
// ModelSequence; none otherwise.
Node* selectedModelMorpher();
