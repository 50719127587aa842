#pragma once

// Importing a second file into the open scene. The file is read into a scene of its own; the open
// scene changes only at the end, once the file has read: a file that cannot be read, is empty or
// does not parse shows a message with the file and the reason and changes nothing.
//
// The modes:
//   0 (and any mode not listed): every top-level node of the file, its names made unique beside
//     the scene's (a clash takes the first free number from 2: leg beside leg and leg2 is leg3);
//   1: only the file's Anim nodes, named uniquely except the parts, models, viewpoints and POV-Ray
//     lights they use, which bind by name to the scene's nodes of the same name;
//   8: the pivot points of the selected model's shown parts from the file's parts of the same name;
//   16: as 8, but only the length of each pivot point is taken (its direction stays; lengths of
//     0.0001 or less on either side change nothing).
//   2: the builds of the file's first model, with its links, cage table and part geometry, merged
//     into a target model (parts it lacks are added by name);
//   4: the file's Anim nodes, after the file's skeleton is turned to point its bones where the
//     scene's parts of the same names point and its model's scale and rotation are baked into its
//     parts.

#include "core/array.h"
#include "core/ptr.h"
#include "core/string.h"

class Node;
class Quiltex;

enum ImportMode {
  mergeAllNodes = 0,
  mergeAnimations = 1,
  mergeBuilds = 2,
  mergeAlignedAnimations = 4,
  mergePivotPoints = 8,
  mergePivotDistances = 16
};

// Where importSceneFileAtSelection puts the nodes, beside the selected scene-tree row's node in
// its parent's node list: in front of it, in place of it and the further siblings selected with it
// (multiSelectCount), or after it. Other codes insert nothing. Every import ends with a single
// selection.
enum ImportPlacement { placeBefore = 2, placeInstead = 3, placeAfter = 4 };

// Reads the file and merges it by mode into target (modes 0, 1 and 4; mode 2 appends the builds to
// it and merges the rest into targetModel); modes 8 and 16 change the selected model. False, with a
// message, when nothing was imported (mode 2 without a targetModel, or a file without a model).
bool importSceneFile(const String& path, M_<Ptr<Node>>& target, Quiltex* targetModel, int mode);
// The same, with the merged nodes (modes 0, 1 and 2; others as 0) placed at the selected row.
bool importSceneFileAtSelection(const String& path, int placement, Quiltex* targetModel, int mode);

// Every node under root (root left out), each once, depth first in field order.
void collectNodesUnder(Node* root, M_<Ptr<Node>>& nodes);

// Takes the Anim nodes out of an imported tree: each, in walk order, is appended to anims and a
// NullNode without a name takes its place; the walk goes into PROTO bodies and grouping nodes'
// children.
void extractAnimNodes(M_<Ptr<Node>>& list, M_<Ptr<Node>>& anims);
// Renames the named nodes under root whose DEF names a node under scene already carries: each takes
// the first free number from 2, as an import does.
void makeNamesUniqueBeside(Node* root, Node* scene);
