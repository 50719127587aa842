#pragma once

// What the model drawing shares with the editor: the cull state the effects last applied, the
// once-per-model problem report, and the writers that move vertices straight in a model's vertex
// buffer (a dragged vertex, a morph) instead of rebuilding it.

#include <string>

#include "core/array.h"
#include "core/values.h"

class Art;
class CPMorpher;
class Effect;
class Quiltex;
struct RenderBuffers;

// Logs that the model cannot be drawn as it is, once per model; the frame goes on.
void reportModelDrawingProblem(Quiltex& model, const std::string& problem);

// A vertex the 3D view drags: its part, its index in the part's coordinates and where the drag
// started (in the model's space).
struct DraggedVertex {
  Art* part = nullptr;
  int vertex = 0;
  Vec3<float> start;
};

// What the model drawing keeps between frames (editor state).
struct ModelDrawState {
  // The backfaceRender value the model effects last set the cull mode for.
  bool lastBackfaceRender = false;
  // Set by the command that hides the triangles of patches whose cage is hidden.
  bool hidePolysInHiddenPatches = false;
  // Whether animation mode shows the cameras (the camera-display toggle).
  bool showCamerasInAnimation = true;
  // The vertices of the drag in progress; the 3D view fills it when a drag starts.
  M_<DraggedVertex> draggedVertices;
  // The model vertices by global vertex number (the part's firstVertex + index), as the 3D view picks
  // them; the drag writers keep it current.
  M_<Vec3<float>> modelPickVertices;
};
extern ModelDrawState g_modelDraw;
// The design names of its members.
inline auto& g_hidePolysInHiddenPatches = g_modelDraw.hidePolysInHiddenPatches;
inline auto& g_lastBackfaceRender = g_modelDraw.lastBackfaceRender;
inline auto& g_draggedVertices = g_modelDraw.draggedVertices;
// Older spellings of its members.
inline auto& g_showCamerasInAnimation = g_modelDraw.showCamerasInAnimation;
inline auto& g_modelPickVertices = g_modelDraw.modelPickVertices;

// Every dragged vertex moves to its start + t: into the pick vertices and, less its part's centre,
// into the buffer; the part's split copies follow their vertices. The 32-byte and the 36-byte model
// formats. False when a dragged vertex lies outside its part or the pick vertices.
bool patchDraggedVertices32(RenderBuffers& buffers, const Vec3<float>& t);
bool patchDraggedVertices36(RenderBuffers& buffers, const Vec3<float>& t);

// One morph target blended into the part's vertices: for each i < n, vertex list[i] (when it lies
// in the part's coordinates) = coordinate - origin + key[n k + i] + f (key[n (k + 1) + i] - key[n k + i]);
// then the split copies follow. False when the keys are too few for the interval k.
bool patchMorphVertices32(RenderBuffers& buffers, const Art& part, const Vec3<float>& origin,
                          const M_<Vec3<float>>& keys, int k, float f, const M_<int>& list, int n);
bool patchMorphVertices36(RenderBuffers& buffers, const Art& part, const Vec3<float>& origin,
                          const M_<Vec3<float>>& keys, int k, float f, const M_<int>& list, int n);

// A morph of weight w on the part: every own vertex i at coord[i] + w displacement[i] (less the
// part's centre, as the buffer holds it), the split copies following. Nothing without buffers;
// false when the displacements are fewer than the vertices or the buffer cannot be written.
bool writeMorphWeight(Art& part, const M_<Vec3<float>>& displacement, float w);
// Plays one control-point morph into the part's vertices at the morpher's fraction, between the
// keys around it (extrapolated past the last); nothing below the first key.
void applyCPMorpherToVertexBuffer(CPMorpher& morpher, Art& part);
// The lever drag of the selected part's vertices to the view point (x, y, z): 0 when no part is
// selected or nothing was written.
int moveDraggedVertexInBuffer(float x, float y, float z);

// The model's effect prepares its palette and stream, then draws its triangles from start on, by
// the effect's kind (render/model_render.cpp).
void prepareEffectModelDraw(Effect& effect, const Matrix& world, Quiltex& model);
void drawEffectModelTriangles(Effect& effect, int start, Quiltex& model, const Matrix& world,
                              const Vec3<float>& scale);
