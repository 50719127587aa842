#pragma once

// The segmented form of a driven model in VRML97 and X3D exports (the export option
// segmentedParts): instead of a Script that poses the vertices, the model becomes a tree of
// Transforms, one per exported part, named after the part and nested as the parts are. Each holds a
// Shape of the part's own triangles, and its center, rotation, translation and scale are the
// part's, so a route into a part's rotation, translation or scale goes to its Transform's field of
// the same name. The tree is made while the export prepares its copy of the scene; its shapes and
// fields are filled when the model is written.

class Art;
class Node;
class Quiltex;
class VertexGeometry;

// Whether the export in progress asks for the segmented form.
bool exportsSegmentedParts();

// Makes the model's export node a Transform holding the tree of its parts' Transforms (a model
// that has it already keeps it) and raises Quiltex::exportTreeBuilt (also spelt
// usesSegmentTransform). The model's vertices are then written as the parts hold them.
void buildSegmentTransform(Quiltex& model);

// The Transform that stands for the part in the export in progress; null when there is none.
Node* segmentOfPart(const Art& part);

// While the model is written, its geometry built into shared: each part's Transform takes the
// part's transform and a Shape with the part's triangles, which all name the shared coordinates.
// The Shape has the model's appearance, or that of the part's own effect (or of the nearest part
// above it that has one). The tree's root takes the model's own transform unless the model is
// posed.
void fillPartSegments(Quiltex& model, VertexGeometry& shared, Node* appearance);
