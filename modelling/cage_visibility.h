#pragma once

// Showing and hiding the control cages of a model's patches: all of them (Alt A), only the patches
// that own selected control points (Alt S), hiding those (Alt H), whole groups of the scene tree, the
// patches below a GroupBuild or Hair ("show cages", "hide cages"), and Alt G's rebuild of the cage
// table. While hide-polys is on every change redraws the models without the hidden patches'
// triangles.

#include "core/array.h"
#include "core/ptr.h"

class Node;

void showAllCages();
void showSingleCage();
void hideSelectedCages();
// The tool bar's group buttons: the scene-tree group (the subtree of the row's parent) of every
// selected control point's patch shown (after every cage of the model is hidden) or hidden; the
// selection is emptied. A patch without a row is skipped.
void showSelectedGroups();
void hideSelectedGroups();
// The cage flag of every build of the list with patches (the patches fused onto a patch's Stems
// too), a GroupBuild's own list walked alike.
void setCageInBuildList(const M_<Ptr<Node>>& builds, bool shown);
void showCagesCommand();
void hideCagesCommand();
// Alt G: the target model's cage table rebuilt.
void rebuildCageOfTargetModel();
