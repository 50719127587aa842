#pragma once

// Importing the first shape of a scene text into a part, and the first NurbsSurface into a patch.
//
// Both read the text into a scene of their own and change the part or patch only when the text
// read and the shape converted: a text without a shape, a fault in the text or an index list that
// does not fit its data shows a message naming the file and the reason, and leaves the part or
// patch as it was.

#include "core/string.h"

class Art;
class Node;
class NurbsPatch;
class NurbsSurface;
class Shape;

// Shows "Could not import " the file name ": " the reason, as an exclamation message.
void showImportFailure(const String& fileName, const String& reason);

// Depth-first, through grouping nodes, stopping at the first find: a Shape whose geometry is set,
// and the NurbsSurface of the first Shape whose geometry is one.
void findFirstShapeWithGeometry(Node* node, Shape*& found);
void findFirstNurbsSurface(Node* node, NurbsSurface*& found);

// Loads the shape's geometry into the part through the part's effect: a ColorEffect part takes the
// material's diffuse colour on every vertex of a geometry without colours. The part's former
// geometry goes. A geometry that does not convert throws MeshConversionError with the part
// unchanged; a box, cone, cylinder or sphere is refused the same way.
void importShapeIntoPart(Shape& shape, Art& part);

// The first shape with geometry in text (read from the file named fileName) into the part. False,
// with a message, when nothing was imported.
bool importShapeFileIntoPart(Art& part, const String& text, const String& fileName);

// The first NurbsSurface in text into the patch: its control points as the patch's weighted
// points, its weights, knots, dimensions and orders; then the patch is regenerated and writes its
// points and weights into the model's shared control points. False, with a message and the patch
// and model untouched, when the text has no NurbsSurface or does not read, or when the surface's
// net does not fit (points short of its dimensions, a weight list of another length, or another
// number of points than a patch sharing its points with a model has).
bool importNurbsSurfaceIntoPatch(NurbsPatch& patch, const String& text, const String& fileName);
