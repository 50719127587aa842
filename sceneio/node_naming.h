#pragma once

// DEF names for the nodes the editor makes, duplicates and pairs: a fresh name from the node's type
// and a number, a number added to a name another node already bears, the pairing of two mirror
// patches whose names differ in a leading 'r' or 'l', and the registration of a node in the DEF
// table of the read in progress.
//
// "Another node" is the node of any scene-tree row (sceneTreeRows) other than the node itself, so
// a node listed again by its USE rows does not collide with itself. Names compare byte for byte;
// the empty name is a name like any other. Every operation walks the rows once, whatever the
// number of candidates it tries.

class Node;
class NurbsPatch;

// Whether another node bears the node's name.
bool nameTakenInTree(const Node& node);
// Whether another node bears the node's name or its mirror name (a first 'r' turned into 'l', a
// first 'l' into 'r'; other names, the empty one too, are their own mirror name).
bool mirrorNameTaken(const Node& node);
// Whether another node of the DEF table of the read in progress bears the node's name.
bool nameTakenInDefList(const Node& node);

// The node's type name with a lower-case first letter and the first number from 1 that gives a
// name no other node bears: sphereBuild1, sphereBuild2 ... (a gap is filled again).
void nameNewNodeUniquely(Node& node);
// Keeps a free name; a taken one becomes the name followed by the first of 0, 1, 2 ... that makes
// it free (patch gives patch0, patch3 gives patch30).
void makeNodeNameUnique(Node& node);
// The same against the names and the mirror names of the other nodes.
void makeMirrorNameUnique(Node& patch);
// Makes the two patches each other's mirror partner, makes the source's name unique against names
// and mirror names (an unnamed source is first given a fresh name), and names the twin after it:
// a leading 'r' becomes 'l', any other first letter 'r' (r_patchA gives l_patchA, l_cap r_cap).
void linkMirrorPatches(NurbsPatch& twin, NurbsPatch& source);
// A named node's name is made unique in the DEF table of the read in progress (numbers from 0 as
// above); then the node is recorded in the table unless it is already there.
void registerNodeNameUnique(Node& node);
