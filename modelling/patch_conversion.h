#pragma once

// Turning a model's procedural builds into free patches whose control points live in the model's
// shared cp and cw ("convert to patch"): the command rewrites the scene tree once, taking the build
// out of its parent's list and putting its patches (in a GroupBuild on the build's part where the
// build had one) in its place, and shows the ConvertToPatch options; every edit of an option
// converts the same build again at the new control-net resolution from the same start count, so
// the model's points are replaced, never accumulated.

#include "core/array.h"
#include "core/ptr.h"

class ConvertToPatch;
class Node;
class NurbsPatch;

// The tool-bar button and the scene-tree entry "convert to patch". A selected Hair goes to the hair
// conversion; without a target model nothing happens.
void convertToPatchCommand();
// The options' update: the held build converted again at the options' resolution.
void updateConvertToPatch(ConvertToPatch& options);
// The option-node family of the conversion (the optionNodeAction hook): true when the action was
// the conversion's.
bool runPatchConversionAction(Node* node, int action);

// The build's row node replaced in its parent's node list by the nodes (none: taken out), through the
// list's set. False, with nothing changed, for a node without a row or held by a single node field.
bool replaceRowNode(Node& build, const M_<Ptr<Node>>& replacements);
// The patch and its first Stem synced; its Stems saved; its stem list emptied unless keepStems.
void keepPatchStem(bool keepStems, NurbsPatch& patch, M_<Ptr<Node>>& saved);
