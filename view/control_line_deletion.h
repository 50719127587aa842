#pragma once

// The delete-control-line tool (and its select-ring form): while it is armed, the cage segment under
// the mouse chooses the whole row or column through it, with the mirror images of mirrored patches;
// the next click deletes the chosen lines (a line goes together with its neighbour, so quadratic
// patches keep their lines in pairs; a patch left too small goes with its scene-tree rows) or, in
// select mode, selects their control points.

#include <unordered_set>

#include "core/array.h"
#include "view/line_deletion_state.h"

class Matrix;
class Node;
class NurbsPatch;
class Quiltex;

// The row (the column) through the segment between points index and other of the patch, carried by
// toView, when the segment is under the mouse; the lines' mirror images are added.
bool chooseRowAtSegment(NurbsPatch& patch, const Matrix& toView, int index, int other);
bool chooseColumnAtSegment(NurbsPatch& patch, const Matrix& toView, int index, int other);
bool linesHaveMirrors();
void addMirroredLines();
bool isPointOnChosenLine(const NurbsPatch& patch, int k, const M_<DelCtrlLn>& list);

// The click in select mode: the points of the chosen lines become the selection (added to it with
// accumulate on).
void selectChosenLinePoints(Quiltex& model);
// The click in delete mode.
void deleteChosenLines();
// Each entry goes with the line after it, or with the line before it (shift -1) when the one after
// it is the last or is joined to another patch.
void prepareLineDeletion(Quiltex& model, M_<DelCtrlLn>& list);
// Removes the lines of list; later lines of the same patch in list and other move down by 2. A patch
// of 3 lines or fewer is left whole and added to doomed.
void deleteLinesFromPatches(M_<DelCtrlLn>& list, M_<DelCtrlLn>* other, M_<NurbsPatch*>& doomed);
// By their place in the model's patch list, first first.
void sortPatchesByOrder(M_<NurbsPatch*>& patches);
// Deletes every scene-tree row of the build (last first) from the node that holds it.
void deleteBuildRows(Node* build);
// The same for every build of the set, in one pass over the rows.
void deleteBuildRowsOf(const std::unordered_set<const Node*>& builds);

// The delete preview over the model's patches (the same scans as the insert preview).
bool previewPatchDelete(NurbsPatch& patch);
void deletePreviewPass(Quiltex& model);
// The cage display's point colours for the chosen lines (the ordinary cage view only): every patch's
// points cyan (red for a patch picked whole), then the chosen lines' points blue, with their mirror
// images, or red in select mode (the mirror images not).
void showChosenLines(Quiltex& model);
// A press while lines are chosen: deletes or selects them; true when it took the press.
bool clickChosenLines();
