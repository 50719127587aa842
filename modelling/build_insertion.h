#pragma once

// Adding a build to a model's edit history (its build list) at the place the scene tree shows:
// in front of the first enabled ExitBuild, else at the end of the last expanded GroupBuild among
// the model's builds, else at the end of the list. The new build's row is selected and the model
// rebuilt.

class Art;
class Node;
class Quiltex;

// Inserts the build (see above; an unnamed part is first named, so that the build's reference to it
// can be written as a USE), regenerates it, rebuilds the model's parts, refreshes the tree and the
// panel, switches to modelling mode and, with a part, copies its mirror flag to the build's patches.
void addBuildToSelectedPart(Node& build, Quiltex& model, Art* part);
// When the build makes exactly one patch, the patch's mirror becomes the part's; then, in a model
// whose parts are stored (bnspe), each of the build's patches is meshed again from its Stem.
void copyPartMirrorToPatches(Node& build, Art& part);
