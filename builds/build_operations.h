#pragma once

// The members of lower classes that the builds carry out (core/layer_operations.h): the model's build
// cycle and mirror linking, a NURBS line's shape, a Stem's part copies. installBuildOperations fills
// their entries of the table.

class Art;
class NurbsLine;
class Node;
class Polymap;
class Quiltex;
class Stem;

// Runs the model's build cycle; its last step runs also when an earlier one throws.
void runModelBuildCycle(Quiltex& model);
// The build lists rebuilt, then the parts, patches and builds tied to their mirror partners.
void linkModelMirrorPartners(Quiltex& model);
// Lays the line into its model's line shape.
void buildNurbsLine(NurbsLine& line);
// Lays the map onto its part (without add the part's mesh is emptied first); a part that is not one
// or has no ColorEffect, or broken lists, is a ModelError naming the node, raised before the part
// changes.
void buildPolymap(Polymap& map);
// The program's part copier copies a Stem's source part into the target, or the target's mirrored
// half onto itself.
void copyStemSourcePart(Stem& stem, Node* source, Art& target);
void appendStemMirroredSelfCopy(Stem& stem, Art& target, bool centred);

void installBuildOperations();
