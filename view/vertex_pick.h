#pragma once

// Picking a model's vertices where they are drawn: after the part hierarchy's transforms, the
// partial rotations of each part's vertex groups and the morphs. Every vertex of the model gets a
// place in one pick buffer (g_modelPickVertices, also named pickVertexPositions, at the part's
// firstVertex + its index) and the index of its group matrix.

#include "core/array.h"
#include "core/values.h"
#include "view/pick_state.h"

class Art;
class CPMorpher;
class Quiltex;

// The buffers pickVertexMatrix and pickMatrices and the flag animVertexGrab: view/pick_state.h.
// What the last vertex pick found besides the pick result (editor state: the view's pick).
struct VertexPickState {
  // The pick hit one of the selected vertices (they are tried first).
  bool hitSelectedVertex = false;
};
extern VertexPickState vertexPick;

// Fills the buffer, the matrix indices and the matrices for the model.
void indexModelVerticesForPicking(Quiltex& model);
void buildPickMatrices(Quiltex& model);
// The part's groups and its remaining vertices get their matrices; its child parts follow.
void addPartPickMatrices(Art& part, const Matrix& parent);
void fillPickPositions(Quiltex& model);
void applyMorphToPickPositions(CPMorpher& morpher, Art& part);

// The view position of a vertex of the buffer: (position - its part's joint) x group matrix x camera.
Vec3<float> pickVertexViewPosition(Art& part, int vertex);

// Vertex v of the part under the mouse (viewUnitsPerPixel, strict) and nearer than the pick so far
// (an equal depth replaces it); true when it became the pick.
bool pickVertexOfPart(Art& part, bool perspective, int vertex);
// The poly-edit vertex pick of a model: selected vertices first, then the corners of the remembered
// triangle, then every vertex of every shown part.
void pickModelVertex(Quiltex& model);
// Appends every vertex inside the rubber band (a vertex already selected is appended again).
void selectVerticesInRectangle(Quiltex& model);
// Appends the vertices inside the rubber band not yet selected; with the back-face toggle on, the
// corners of back faces are left out.
void selectFrontVerticesInRectangle(Quiltex& model);
