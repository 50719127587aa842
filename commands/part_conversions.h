#pragma once

// Turning a Part into an ImmediatePart and back. An ImmediatePart keeps its mesh as its own data and
// has no edit history, so the builds that shaped a converted Part leave the tree with it; a Part made
// from an ImmediatePart takes the mesh and is rebuilt by its model from then on.

#include "core/array.h"

class Art;
class ImmediatePart;
class Part;

// The part's state moves into a new Part, which takes its place everywhere in the tree; the model's
// parts and vertex users are rebuilt. The new Part.
Part* convertImmediatePartToPart(ImmediatePart& part);
// The same into a new ImmediatePart; then every build of the tree that refers to it is deleted, each
// appending to partList the Parts it also shaped. The new ImmediatePart.
ImmediatePart* convertPartToImmediatePart(Art& part, M_<Art*>& partList);

// "convert" on an ImmediatePart: it becomes a Part and its model runs its build cycle.
void convertSelectedImmediatePart();
// "convert" on a Part: it and every part that shared a build with it become ImmediateParts.
void convertSelectedPart();
// "convert all" on a model: every Part of it becomes an ImmediatePart.
void convertAllPartsOfModel();
// Every ImmediatePart of the selected row's model becomes a Part; the model runs its build cycle.
void convertAllImmediatePartsOfModel();
