#pragma once

// The control-point selection of the 3D view: the lists beside core's (selectedControlPoints,
// selectedVertices), what a click on a hovered point does to them, the reference positions a drag
// starts from, and the index maps between a patch's point grid and its coarser cage grid.

#include "core/array.h"
#include "core/values.h"
#include "core/vertex_index.h"
#include "view/hover_state.h"

// The selection lists selectedCagePoints and selectedTriangles and the flags accumulateSelection
// (also named accumulateSelect: clicks add to the selection and clearing it keeps the lists) and
// showSelectionHighlight (the highlighted points and lines are drawn) are members of
// g_viewSelection (view/hover_state.h). keepTriangleSelection (core/paint_modes.h): while set,
// clearing the control-point selection keeps selectedTriangles.

class Art;
class BezierPatch;
class NurbsPatch;
class Quiltex;


// Forgets the selected control points, vertices, cage points and (unless kept) triangles; with
// accumulateSelection set the lists stay. The highlight and the start positions always go.
void clearControlPointSelection();
// Forgets every selection list that points into the open scene's parts and patches, whatever the
// flags keep: for a scene that is about to go or has just been replaced, whose parts the entries
// would outlive.
void forgetSelectionsOfReplacedScene();
// The transform tool's start of a point drag: its translation now, and the grabbed point's start
// (selectedControlPointStarts at hoveredSelectionIndex) under the tool's current transform.
void takeTransformCPGrab();

// A click on the point under the mouse (hoveredPointIndex of dragTarget = patch): with the transform
// tool's selectObject on, a point not yet selected first selects the whole object; then the point.
void selectControlPointUnderMouse(Quiltex& model, NurbsPatch& patch);
// Selects the hovered point of the patch (keeping the selection when it is already part of it),
// sets up the grab and starts the edit drag.
void selectHoveredControlPoint(Quiltex& model, NurbsPatch& patch);
// Selects every control point of the build that produced the patch under the mouse.
void selectWholeObject(Quiltex& model);
// In animation mode: selects the part whose bound control points hold the patch's current point.
void selectArtOwningControlPoint(NurbsPatch& patch, Quiltex& model);

// The mean of the start positions of the selected points of the patch (the caller makes sure there
// is one).
Vec3<float> selectedControlPointsCentroid(const NurbsPatch& patch);
// The mean of count start positions from first; with count 0, the entry first itself.
Vec3<float> meanOfStartPositions(int count, int first);
void updateSelectionCentroid();

// Between a patch grid of `columns` x `rows` points and its cage grid of columns / 2 + 2 columns.
int patchIndexToCageIndex(int columns, int index, int rows);
int cageIndexToPatchIndex(int index, int columns, int rows);
// Where the coarse cage view shows point `index` of a patch: on the patch's coarse grid, or in the
// net of a patch that shows all its points, from the patch's first entry kept when the view was
// written.
Vec3<float> coarseViewPointOf(NurbsPatch& patch, int index);

// After a point of a BezierPatch was picked (element 0 of its pick state): element 3 := the zone
// holding it. A pick state of fewer than four elements throws the list.
void pickBezierZone(BezierPatch& patch);

// dragStartPositions: every vertex of each part's coord in order, or every design point of every
// patch of the model; and the parts' vertices put back from it.
void savePartVertexPositions(const M_<Art*>& arts);
void savePatchPoints(Quiltex& model);
void restorePartVertexPositions(const M_<Art*>& arts);
